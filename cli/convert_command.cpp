// porter-cli convert: converts Delphi units and forms in place, as the
// converter window's button does, printing the window's message log.
// porter-cli lfm: writes the Lazarus form (.lfm) of each Delphi form file.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <dtl/dtl.hpp>

#include "cli/commands.h"
#include "common/disk.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "common/host.h"
#include "pipeline/run_summary.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"
#include "converter/driver.h"
#include "forms/form_model.h"

namespace porter::cli {
namespace {

using converter::ConverterEngine;
using converter::Driver;
using converter::Revision;

// A one-line counter on standard error, only when a person is watching it;
// standard output carries the log alone, so it stays fit for a pipe or a file.
class Progress {
public:
    Progress()
        : enabled_(::isatty(STDERR_FILENO) == 1), sharesScreen_(enabled_ && ::isatty(STDOUT_FILENO) == 1) {}
    ~Progress() { clear(); }

    void fileDone() { ++files_; }
    void tick() {
        if (!enabled_) return;
        const auto now = std::chrono::steady_clock::now();
        if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        std::fprintf(stderr, "\r\033[Kporter-cli : %ld fichier(s) traité(s)...", files_);
        std::fflush(stderr);
        shown_ = true;
    }
    // Makes room for a log line when both go to the same screen.
    void beforeOutput() {
        if (sharesScreen_) clear();
    }
    void clear() {
        if (!shown_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }
    bool sharesScreen() const { return sharesScreen_; }

private:
    bool enabled_;
    bool sharesScreen_;
    bool shown_ = false;
    long files_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

std::string unifiedDiff(const std::string& path, std::string_view before, std::string_view after) {
    const std::vector<std::string> a = TStringList::split(before);
    const std::vector<std::string> b = TStringList::split(after);
    std::ostringstream out;
    out << "--- " << path << "\n+++ " << path << "\n";
    if (a == b) {
        // Same lines, different bytes: only the line ends change.
        out << "@@ fins de ligne ramenées à LF @@\n";
        return out.str();
    }
    dtl::Diff<std::string, std::vector<std::string>> diff(a, b);
    diff.onHuge();
    diff.compose();
    diff.composeUnifiedHunks();
    diff.printUnifiedFormat(out);
    return out.str();
}

// The host of a command-line run: log lines to standard output, the yield hook
// drives the progress counter, and the files are counted from the run's
// events. In a dry run the engine's disk writes nothing, and the diff of each
// file that would change follows that file's log line.
class CliHost : public Host {
public:
    explicit CliHost(DryRunDisk* dryRun) : dryRun_(dryRun) {}

    void addMessage(std::string_view line) override {
        progress_.beforeOutput();
        std::cout << line << '\n';
        if (progress_.sharesScreen()) std::cout.flush();
    }
    void processMessages() override { progress_.tick(); }
    void fileDone(const FileEvent& event) override {
        progress_.fileDone();
        summary_.add(event);
        if (dryRun_ == nullptr) return;
        for (const DryRunDisk::Write& w : dryRun_->takeWrites()) std::cout << unifiedDiff(w.path, w.before, w.after);
    }

    const RunSummary& summary() const { return summary_; }

    void finish() {
        progress_.clear();
        std::cout.flush();
    }

private:
    DryRunDisk* dryRun_;
    Progress progress_;
    RunSummary summary_;
};

int reportFailure(const std::exception& e) {
    std::cout.flush();
    std::cerr << "porter-cli : échec : " << e.what() << '\n';
    return kFailure;
}

// Files left as they were while the run went on (a form the rules would have
// broken, a binary form that cannot be read) make the run a failure once done.
int reportRefusals(const RunSummary& summary) {
    if (summary.refused == 0) return kSuccess;
    std::cerr << "porter-cli : " << summary.refusalText();
    return kFailure;
}

struct ConvertOptions {
    Revision revision = Revision::Current;
    bool dryRun = false;
    bool followLinks = false;
    std::vector<std::string> paths;
};

int runConvert(const ConvertOptions& options) {
    DryRunDisk dryRun;
    CliHost host(options.dryRun ? &dryRun : nullptr);
    ConverterEngine engine(host, options.revision);
    if (options.dryRun) engine.setDisk(dryRun);
    Driver driver(engine, host);
    driver.setFollowLinks(options.followLinks);
    try {
        // Every PATH is checked before anything is converted, so a mistyped
        // name does not leave the run half done.
        for (const std::string& path : options.paths) {
            if (path.empty()) throw EngineError(std::string(converter::kEmptyDirectoryMessage));
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) throw FileError(path, "fichier ou répertoire introuvable");
            // Known before the walk: a link from one PATH into another stays
            // inside what the user pointed at.
            driver.addTree(path);
        }
        // One run: a unit may use the fields of a data module named by another PATH.
        driver.collectPersistentFields(options.paths);
        for (const std::string& path : options.paths) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                driver.ConvertirDir(path);
            } else {
                driver.ConvertitFichier(path, baseName(path));
            }
        }
        host.addMessage("-> Tout est fini .");
    } catch (const std::exception& e) {
        host.finish();
        return reportFailure(e);
    }
    host.finish();
    return reportRefusals(host.summary());
}

int runLfm(const std::vector<std::string>& paths) {
    NullHost host;
    ConverterEngine engine(host);
    Driver driver(engine, host);
    int status = kSuccess;
    try {
        for (const std::string& path : paths) {
            try {
                driver.convertToLazarusForm(path);
            } catch (const forms::FormError& e) {
                // A damaged binary form is named and passed over; the others are written.
                std::cerr << "porter-cli : fiche laissée de côté : " << e.what() << '\n';
                status = kFailure;
            }
        }
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return status;
}

}  // namespace

Run declareConvert(CLI::App& command) {
    auto options = std::make_shared<ConvertOptions>();
    command.add_option_function<std::string>(
           "--revision",
           [options](const std::string& name) {
               options->revision = name == "earlier" ? Revision::Earlier : Revision::Current;
           },
           "Jeu de règles : current (complet, par défaut) ou earlier (renommages seuls)")
        ->check(CLI::IsMember({"current", "earlier"}));
    command.add_flag("--dry-run", options->dryRun,
                     "N'écrit rien ; affiche après chaque fichier le diff de ce qui changerait");
    command.add_flag("--follow-links", options->followLinks,
                     "Suit aussi les liens symboliques qui mènent hors des répertoires et fichiers donnés "
                     "(sans cette option, ils sont ignorés et nommés dans le journal)");
    command.add_option("PATH", options->paths, "Répertoires et fichiers à convertir")->required();
    return [options] { return runConvert(*options); };
}

Run declareLfm(CLI::App& command) {
    auto paths = std::make_shared<std::vector<std::string>>();
    command.add_option("FORMFILE", *paths, "Fiches à convertir")->required();
    return [paths] { return runLfm(*paths); };
}

}  // namespace porter::cli
