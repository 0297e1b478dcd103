// porter-cli merge-po: merges two translation files as the converter window's
// button does, saving the result under the name given with -o instead of asking.

#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/output_options.h"
#include "common/file_io.h"
#include "common/host.h"
#include "converter/converter_engine.h"
#include "converter/po_merge.h"

namespace porter::cli {
namespace {

// The log goes to standard output; a reference mismatch, which the window
// shows in a message box, goes to standard error and is remembered for the
// exit status. The save dialog always answers with the -o file.
class CliMerge : public Host, public converter::MergeDialogs {
public:
    CliMerge(std::string output, bool quiet) : output_(std::move(output)), quiet_(quiet) {}

    void addMessage(std::string_view line) override {
        if (!quiet_) std::cout << line << '\n';
    }
    void processMessages() override {}

    void showMessage(const std::string& text) override {
        std::cout.flush();
        std::cerr << text << '\n';
        mismatch_ = true;
    }
    std::optional<std::string> askSavePath(const std::string&) override { return output_; }

    bool mismatch() const { return mismatch_; }

private:
    std::string output_;
    bool quiet_;
    bool mismatch_ = false;
};

struct MergePoOptions {
    std::string file1;
    std::string file2;
    std::string output;
    bool quiet = false;
};

int runMergePo(const MergePoOptions& options) {
    // Said before anything is read: the merge would only fail at its end.
    const std::string folder = dirName(options.output);
    struct stat st {};
    if (!folder.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        std::cerr << "porter-cli : -o : le répertoire " << folder << " n'existe pas\n"
                  << "Voir « porter-cli merge-po --help ».\n";
        return kUsage;
    }
    CliMerge merge(options.output, options.quiet);
    converter::ConverterEngine engine(merge);
    try {
        engine.ConvertitFichierPO(options.file1, baseName(options.file1), options.file2,
                                  baseName(options.file2), merge);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "porter-cli : échec : " << e.what() << '\n';
        return kFailure;
    }
    // As in the window, a mismatch ends the pairing, not the run.
    merge.addMessage("-> Tout est fini .");
    std::cout.flush();
    return merge.mismatch() ? kMismatch : kSuccess;
}

}  // namespace

Run declareMergePo(CLI::App& command) {
    auto options = std::make_shared<MergePoOptions>();
    command.add_option("FICHIER1", options->file1, "Fichier .po de la langue source (les msgid)")->required();
    command.add_option("FICHIER2", options->file2, "Fichier .po de l'autre langue (devient les msgstr)")
        ->required();
    command.add_option("-o,--output", options->output, "Fichier .po à écrire (remplacé s'il existe)")
        ->required()
        ->type_name("FICHIER");
    addQuietFlag(command, options->quiet);
    return [options] { return runMergePo(*options); };
}

}  // namespace porter::cli
