// Reading the user's INI file: every section, key and typed value, string lists
// and a window's placement, on an arbitrary file. What was read and stored again
// must read back the same, or a window would lose its state on the next run.
#include <unistd.h>

#include <map>
#include <string>

#include "common/file_io.h"
#include "formstate/placement.h"
#include "formstate/user_ini.h"
#include "fuzz/fuzz_support.h"

using namespace porter;

namespace {

std::string scratch(const char* name) {
    return "/tmp/porter_fuzz_ini_" + std::to_string(::getpid()) + "_" + name + ".ini";
}

using Content = std::map<std::string, std::map<std::string, std::string>>;

// A key name that starts with a byte-order mark: SimpleIni takes the mark for
// the file's own when such a key is stored first, so it reads back renamed. No
// real key looks like that; such inputs are read but not compared.
bool hasMarkedKey(const Content& content) {
    for (const auto& [section, keys] : content) {
        for (const auto& [key, value] : keys) {
            if (key.starts_with("\xEF\xBB\xBF")) return true;
        }
    }
    return false;
}

Content readAll(const TIniFile& ini) {
    Content all;
    for (const std::string& section : ini.ReadSections()) {
        auto& keys = all[section];
        for (const std::string& key : ini.ReadSection(section)) {
            keys[key] = ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, -1);
            ini.ReadBool(section, key, false);
            if (!ini.ValueExists(section, key)) fuzz::fail("ValueExists", "a listed key is missing");
        }
        if (!ini.SectionExists(section)) fuzz::fail("SectionExists", "a listed section is missing");
        // Keys before any header sit in the unnamed section, which is stored
        // without a header: when it holds no key there is nothing to store.
        if (section.empty() && keys.empty()) all.erase(section);
        std::vector<std::string> list;
        ReadStringList(ini, section, list);
    }
    return all;
}

std::string visible(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string dump(const Content& content) {
    std::string out;
    for (const auto& [section, keys] : content) {
        out += "section <" + visible(section) + ">\n";
        for (const auto& [key, value] : keys) out += "  <" + visible(key) + ">=<" + visible(value) + ">\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratch("in");
    writeFileAtomic(path, fuzz::asText(data, size));
    fuzz::guarded([&] {
        TIniFile ini(path);
        const Content content = readAll(ini);

        ScreenModel screen{1920, 1080, {{{0, 0, 1920, 1080}, true}, {{1920, 0, 1280, 1024}, false}}};
        PlacementOptions options{true, true, true};
        for (const auto& [section, keys] : content) {
            WindowPlacement w{"Form1", {100, 100, 640, 480}};
            ReadPlacement(ini, section, w, screen, options);
            FitToMainMonitor(w, {0, 0, 800, 600}, false, screen, options);
        }

        // Stored and opened again, the same content.
        if (hasMarkedKey(content)) return;
        const std::string again = scratch("again");
        writeFileAtomic(again, ini.Text());
        TIniFile reread(again);
        if (readAll(reread) != content) {
            fuzz::fail("stored INI", "reads back differently:\n" + dump(content) + "-- stored as:\n" + ini.Text() +
                                         "-- read back:\n" + dump(readAll(reread)));
        }
    });
    return 0;
}
