// Line-list loading and saving, and the gap buffer's editing against a plain
// vector: every edit sequence must leave the same lines in both, and an index
// outside the list must raise ListIndexError exactly when the vector says so.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/file_io.h"
#include "fuzz/fuzz_support.h"

using namespace porter;
using porter::fuzz::fail;

namespace {

const std::string& scratchFile() {
    static const std::string path = "/tmp/porter_fuzz_line_list_" + std::to_string(::getpid()) + ".txt";
    return path;
}

void checkLoading(std::string_view input) {
    const std::vector<std::string> lines = TStringList::split(input);
    // Splitting drops line ends and nothing else.
    std::string kept;
    for (char c : input) {
        if (c != '\r' && c != '\n') kept += c;
    }
    std::string joined;
    for (const std::string& l : lines) joined += l;
    if (joined != kept) fail("split", "bytes other than line ends were lost or added");

    TStringList list;
    list.setText(input);
    if (list.lines() != lines) fail("setText", "differs from split");
    fuzz::checkRoundTrip(list, "loaded text");

    // Through the disk: saved atomically, loaded again, the same lines. Writing
    // a file costs a hundred in-memory runs, so one input in eight goes there.
    if (input.empty() || static_cast<unsigned char>(input[0]) % 8 != 0) return;
    const bool saved = fuzz::guarded([&] { list.saveToFile(scratchFile()); });
    if (!saved) fail("saveToFile", "writing a scratch file failed");
    TStringList again;
    fuzz::guarded([&] { again.loadFromFile(scratchFile()); });
    if (again.lines() != lines) fail("saveToFile/loadFromFile", "the list read back differs");
    if (readFile(scratchFile()) != list.text()) fail("saveToFile", "file bytes differ from text()");
}

std::string lineFrom(FuzzedDataProvider& in) {
    std::string s = in.ConsumeRandomLengthString(16);
    for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

// Applies an edit to both; checks they agree on whether it was out of range.
template <typename Edit, typename Model>
void both(TStringList& list, std::vector<std::string>& model, bool inRange, Edit edit, Model change,
          const char* name) {
    bool raised = false;
    try {
        edit();
    } catch (const ListIndexError&) {
        raised = true;
    }
    if (raised == inRange) fail(name, inRange ? "raised inside the list" : "accepted an index outside the list");
    if (inRange) change();
    if (list.count() != static_cast<int>(model.size())) fail(name, "count differs from the model");
}

void checkEditing(std::string_view input) {
    FuzzedDataProvider in(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    TStringList list;
    std::vector<std::string> model;
    while (in.remaining_bytes() > 0) {
        const int n = static_cast<int>(model.size());
        const int op = in.ConsumeIntegralInRange(0, 7);
        const int i = in.ConsumeIntegralInRange(-2, n + 2);
        switch (op) {
        case 0:
        case 1: {
            std::string s = lineFrom(in);
            both(list, model, i >= 0 && i <= n, [&] { list.insert(i, s); },
                 [&] { model.insert(model.begin() + i, s); }, "insert");
            break;
        }
        case 2: {
            std::vector<std::string> v(in.ConsumeIntegralInRange(0, 40), lineFrom(in));
            both(list, model, i >= 0 && i <= n, [&] { list.insertRange(i, v); },
                 [&] { model.insert(model.begin() + i, v.begin(), v.end()); }, "insertRange");
            break;
        }
        case 3:
            both(list, model, i >= 0 && i < n, [&] { list.erase(i); }, [&] { model.erase(model.begin() + i); },
                 "erase");
            break;
        case 4: {
            const int k = in.ConsumeIntegralInRange(-1, 50);
            // An empty range removes nothing wherever it stands.
            both(list, model, k <= 0 || (i >= 0 && i + k <= n), [&] { list.eraseRange(i, k); },
                 [&] { if (k > 0) model.erase(model.begin() + i, model.begin() + i + k); }, "eraseRange");
            break;
        }
        case 5: {
            std::string s = lineFrom(in);
            both(list, model, i >= 0 && i < n, [&] { list.put(i, s); }, [&] { model[i] = s; }, "put");
            break;
        }
        case 6: {
            std::string got;
            both(list, model, i >= 0 && i < n, [&] { got = list.get(i); }, [&] {}, "get");
            if (i >= 0 && i < n && got != model[i]) fail("get", "line differs from the model");
            break;
        }
        case 7:
            list.append(lineFrom(in));
            model.push_back(list.get(list.count() - 1));
            break;
        }
    }
    if (list.lines() != model) fail("editing", "lines differ from the model");
    fuzz::checkRoundTrip(list, "edited list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    checkLoading(input);
    checkEditing(input);
    return 0;
}
