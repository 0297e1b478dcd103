#include "user_ini.h"

#include <SimpleIni.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/errors.h"
#include "common/file_io.h"

namespace porter {

namespace fs = std::filesystem;

// Case-insensitive names, one value per key, single-line values: the shape the
// component library's own INI reader expects.
struct TIniFile::Impl {
    CSimpleIniA ini{false, false, false};
};

namespace {

// A decimal integer with an optional sign, the whole text; nothing when it is
// not one or does not fit T.
template <class T>
std::optional<T> parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A line that opens a section name and never closes it (a file cut short, a
// hand edit) is made a comment. SimpleIni skips such a line but keeps pointing
// at its text as the current section, so the keys after it landed in a section
// named by several lines of the file, and every store grew that name further.
std::string withoutUnclosedSections(std::string text) {
    // SimpleIni passes over a UTF-8 byte-order mark before the first line.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::size_t first = text.find_first_not_of(" \t", start);
        if (first < end && text[first] == '[' && text.find(']', first) >= end) {
            text.insert(start, 1, ';');
            ++end;
        }
        start = end + 1;
    }
    return text;
}

}  // namespace

TIniFile::TIniFile(std::string path) : impl_(std::make_unique<Impl>()), path_(std::move(path)) {
    impl_->ini.SetSpaces(false);
    // A missing file is not an error: the object starts empty and the file comes
    // into being when the content is first stored.
    std::string content;
    try {
        content = readFile(path_);
    } catch (const FileError&) {
        return;
    }
    if (impl_->ini.LoadData(withoutUnclosedSections(std::move(content))) < 0) impl_->ini.Reset();
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    impl_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
    dirty_ = true;
}

long TIniFile::ReadInteger(const std::string& section, const std::string& key, long def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? parseInteger<long>(v).value_or(def) : def;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, long value) {
    WriteString(section, key, std::to_string(value));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v || !*v) return def;
    return std::string_view(v) != "0";
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const {
    return impl_->ini.GetSectionSize(section.c_str()) >= 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

void TIniFile::EraseSection(const std::string& section) {
    if (impl_->ini.Delete(section.c_str(), nullptr)) dirty_ = true;
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    if (impl_->ini.Delete(section.c_str(), key.c_str(), false)) dirty_ = true;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    CSimpleIniA::TNamesDepend keys;
    impl_->ini.GetAllKeys(section.c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& k : keys) out.emplace_back(k.pItem);
    return out;
}

std::vector<std::string> TIniFile::ReadSections() const {
    CSimpleIniA::TNamesDepend sections;
    impl_->ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& s : sections) out.emplace_back(s.pItem);
    return out;
}

std::string TIniFile::Text() const {
    std::string text;
    if (impl_->ini.Save(text, false) < 0) throw FileError(path_, "contenu INI impossible à produire");
    // One blank line between sections, as other readers of the file write it.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\n\n\n") == 0) continue;
        out += text[i];
    }
    return out;
}

void TIniFile::UpdateFile() {
    writeFileAtomic(path_, Text());
    dirty_ = false;
}

void WriteStringList(TIniFile& ini, const std::string& section, const std::vector<std::string>& lines) {
    ini.EraseSection(section);
    for (std::size_t i = 0; i < lines.size(); ++i) ini.WriteString(section, "L" + std::to_string(i + 1), lines[i]);
    ini.WriteInteger(section, "Count", static_cast<long>(lines.size()));
}

namespace {

// How many "Ln" keys the section holds.
long storedLines(const TIniFile& ini, const std::string& section) {
    long stored = 0;
    for (const std::string& key : ini.ReadSection(section)) {
        if (key.size() < 2 || (key[0] != 'L' && key[0] != 'l')) continue;
        if (key.find_first_not_of("0123456789", 1) == std::string::npos) ++stored;
    }
    return stored;
}

// A missing "Ln" key reads as an empty line, but only this many of them: a
// damaged "Count" (8888888888) would otherwise fill memory with empty lines and
// hang the window at start-up.
constexpr long kMaxMissingLines = 1024;

}  // namespace

bool ReadStringList(const TIniFile& ini, const std::string& section, std::vector<std::string>& lines) {
    if (!ini.SectionExists(section)) return false;
    lines.clear();
    // Read in 64 bits even where long has 32, so that the 32-bit build reads a
    // damaged count as the 64-bit one does instead of as no count at all.
    long long count = parseInteger<long long>(ini.ReadString(section, "Count", "")).value_or(0);
    if (count > kMaxMissingLines) count = std::min<long long>(count, storedLines(ini, section) + kMaxMissingLines);
    for (long long i = 1; i <= count; ++i) lines.push_back(ini.ReadString(section, "L" + std::to_string(i), ""));
    return true;
}

// ---- where the file lies ----

namespace {

std::string programName(const std::string& exe) {
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The nearest existing directory going up from the program's path.
std::string programDirectory(const std::string& exe) {
    std::string p = exe;
    while (!p.empty() && !isDirectory(p)) {
        const auto slash = p.rfind('/');
        if (slash == std::string::npos) return "./";
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
    return p.empty() ? "./" : withSlash(p);
}

// Under the home directory, component-wise: "/home/ann" does not hold "/home/anna/bin/prog".
bool liesUnder(const std::string& path, std::string home) {
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home.empty() || path.compare(0, home.size(), home) != 0) return false;
    return home == "/" || path.size() == home.size() || path[home.size()] == '/';
}

}  // namespace

IniPaths DefaultIniPaths() {
    IniPaths p;
    std::error_code ec;
    p.executablePath = fs::read_symlink("/proc/self/exe", ec).string();
    const std::string name = programName(p.executablePath);
    const char* home = std::getenv("HOME");
    p.homeDirectory = home ? home : "";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string base = (xdg && *xdg) ? std::string(xdg) : p.homeDirectory + "/.config";
    p.userConfigDirectory = base + "/" + name;
    p.systemConfigDirectory = "/etc/xdg/" + name;
    return p;
}

std::string IniTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "le %d/%m/%Y %H:%M:%S", &local);
    return buf;
}

namespace {

// Creates dir and every missing directory above it, each with mode (less the
// umask); true when dir is a directory at the end.
bool makeDirectories(const std::string& dir, mode_t mode) {
    if (isDirectory(dir)) return true;
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string step = dir.substr(0, slash);
        // EEXIST: made meanwhile by another program, or already there.
        if (!isDirectory(step) && ::mkdir(step.c_str(), mode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return isDirectory(dir);
}

}  // namespace

std::string IniDirectory(const IniPaths& paths, bool machine) {
    const std::string programDir = programDirectory(paths.executablePath);
    if (liesUnder(paths.executablePath, paths.homeDirectory)) return programDir;
    const std::string dir = machine ? paths.systemConfigDirectory : paths.userConfigDirectory;
    if (dir.empty()) return programDir;
    // With its parents: on a fresh account ~/.config does not exist yet, and the
    // program's directory, the fallback, is not writable for an installed program,
    // so the state would be lost without a word. A user's own directories are
    // private to them (0700, as the freedesktop base-directory rules ask).
    if (!makeDirectories(dir, machine ? 0755 : 0700)) return programDir;
    return withSlash(dir);
}

std::string IniFileName(bool machine, const std::string& name) {
    if (!name.empty()) return "soft_" + name + ".ini";
    return machine ? "root_config.ini" : "user_config.ini";
}

UserIni::UserIni(IniPaths paths, Clock clock) : paths_(std::move(paths)), clock_(std::move(clock)) {}

UserIni::~UserIni() {
    FreeUserIni(false);
    FreeUserIni(true);
}

std::string UserIni::timestamp() const { return clock_ ? clock_() : IniTimestamp(); }

TIniFile* UserIni::GetUserIni(bool machine, const std::string& fileName) {
    auto& slot = ini_[machine ? 1 : 0];
    if (slot) return slot.get();

    auto& chosen = chosen_[machine ? 1 : 0];
    if (!chosen) chosen = IniDirectory(paths_, machine);
    const std::string name = IniFileName(machine, fileName);
    const std::string file = *chosen + name;

    // A template of the same name shipped beside the program seeds a first run.
    std::error_code ec;
    const std::string model = programDirectory(paths_.executablePath) + name;
    if (!fs::exists(file, ec) && model != file && fs::is_regular_file(model, ec))
        fs::copy_file(model, file, ec);  // a failed copy only means starting empty

    slot = std::make_unique<TIniFile>(file);
    if (!slot->SectionExists(kIniSection)) slot->WriteString(kIniSection, kIniCreationKey, timestamp());
    slot->WriteString(kIniSection, kIniLaunchKey, timestamp());
    return slot.get();
}

bool UserIni::FlushUserIni(TIniFile* ini, bool showError) {
    if (!ini) return false;
    try {
        ini->UpdateFile();
        return true;
    } catch (const std::exception& e) {
        if (showError) {
            const std::string message =
                "Impossible d'enregistrer le fichier de configuration " + ini->FileName() + " : " + e.what();
            if (reporter_) reporter_(message);
            else std::cerr << message << '\n';
        }
        return false;
    }
}

void UserIni::FreeUserIni(bool machine) {
    auto& slot = ini_[machine ? 1 : 0];
    if (!slot) return;
    if (slot->Dirty()) FlushUserIni(slot.get(), false);
    slot.reset();
}

}  // namespace porter
