#pragma once
// The component-migration engine: moves a project from ADO data access and the
// older component set to Zeos and the newer component set, file by file and in
// place. Plain C++: the migration window derives from it and supplies its log,
// its yield hook and the state of its UTF-8 check box; the command line and the
// tests use it directly.
//
// Every file goes through the re-encoding (when asked), its line ends made LF,
// the replacement list (replacement_list.h), then the passes of its kind:
// a form file those of form_migration.h, any other file the Pascal rows
// (pascal_migration.h); both end with the button classes (button_classes.h).
// All of it, in order, is one table: kMigrationRoutes in migration_engine.cpp.

#include <mutex>
#include <string>
#include <vector>

#include "common/disk.h"
#include "common/pascal_declarations.h"
#include "pipeline/file_pipeline.h"
#include "common/host.h"
#include "common/line_list.h"
#include "common/tree_bounds.h"

namespace porter::migrator {

// What the text steps of a file read of the run, taken on the host's thread
// when the file is handed over: whether to re-encode it (the check box).
struct TextChoices {
    bool utf8 = false;
};

class MigrationEngine {
public:
    explicit MigrationEngine(Host& host);

    // The two overridable whole-file rewriters, in this order and ahead of every
    // other virtual function, so a descendant window keeps their dispatch slots.
    // Each makes the list hold the lines of text (the file's text after the
    // replacement list) and rewrites them in place: the passes of a Pascal
    // source and of a form file, whose order is written once, in the table of
    // migration_engine.cpp.
    virtual void ConvertitLignePas(TStringList& lines, const std::string& text);
    virtual void ConvertitLigneDFM(TStringList& lines, const std::string& text);

    virtual ~MigrationEngine() = default;

    // Whether files are re-encoded from ISO-8859-1 to UTF-8 before they are
    // migrated (a file already in UTF-8 is left as it is); read once per file.
    // The window overrides it with its check box.
    virtual bool utf8Checked() const { return utf8_; }
    void setUtf8Checked(bool checked) { utf8_ = checked; }

    // The disk the migration reads and writes: the real one, unless a test
    // hands it another.
    Disk& disk() const { return *disk_; }
    void setDisk(Disk& disk) { disk_ = &disk; }

    // Migrates one file in place and logs "  - Fichier <FileName> converti...".
    // A file holding a NUL byte is not text: it is left alone and logged as
    // ignored. Nothing is written unless every step succeeded; a failure leaves
    // the file as it was and goes on to the caller.
    void ConvertitFichier(const std::string& FilePath, const std::string& FileName);

    // What the Pascal units of the current run export: names of the project
    // that the form-property rows leave as they are in every unit. Read from
    // the run's files, as the replacement list leaves them, the first time a
    // unit of the run asks (a unit migrated by then is read as it is now: the
    // rows never rewrite a name a unit declares, so it exports the same names);
    // empty outside a run.
    const pascal::Declarations& projectDeclarations();

    // The run over a file list: every entry of directory, in the given order,
    // between an opening and a closing log line. The first failure ends the run
    // without the closing line. An empty directory name is refused. An entry
    // that is a link leading outside the directory is logged and left alone.
    void migrateFileList(const std::string& directory, const std::vector<std::string>& entries);

    // Gives a line naming the generic button class the specialised class chosen
    // from the button's name.
    void ConvertitLigneDFMPas(std::string& AS_LIGNE) const;

    // Moves the rewritten header line, which stands at index at, into item
    // number sourceItem of the form's Sources collection, creating the collection
    // (sourcesStart < 0: then at its place) or the missing items as needed.
    // sourcesStart is the index of the collection's opening line, sourcesEnd
    // that of its closing line; on return at is sourcesEnd, where the header
    // pass goes on.
    void ConvertitColumn(TStringList& lines, std::string line, int& at, int& sourcesStart, int& sourcesEnd,
                         int sourceItem) const;

    // Wraps the line at AI_POSLIGNE in a Panels collection of one item, its
    // AS_REPLACESTRING (any case) renamed to Panel.
    void ConvertitPanelDFM(TStringList& ASL_LIGNES, int AI_POSLIGNE, std::string AS_LIGNE,
                           const std::string& AS_REPLACESTRING) const;

    // How many threads migrate the files of a run (FilePipeline::setWorkers):
    // 1, the default, keeps every rule on the host's thread; 0 takes the
    // machine's.
    void setWorkers(unsigned workers) { workers_ = workers; }

protected:
    // The host the rules yield to: on a worker thread of the run, one that
    // never reaches the user interface (hostOfThisThread).
    Host& host() const { return hostOfThisThread(host_); }

private:
    // What the migration does to one file's text, for the file pipeline: the
    // route of its kind (kMigrationRoutes).
    class Rewriter : public FileRewriter {
    public:
        explicit Rewriter(MigrationEngine& engine) : engine_(engine) {}
        void rewrite(const std::string& path, FileKind kind, std::string_view text, TStringList& lines,
                     ManualSteps& leftByHand) override;
        // The check box is read here, on the host's thread, once per file.
        Rewrite handOver(const std::string& path, FileKind kind) override;

    private:
        void rewriteAs(FileKind kind, const TextChoices& choices, std::string_view text, TStringList& lines);

        MigrationEngine& engine_;
    };

    // The run whose units projectDeclarations() reads.
    struct Run {
        const std::string* directory = nullptr;  // null outside a run
        const std::vector<std::string>* entries = nullptr;
        const TreeBounds* tree = nullptr;
        bool read = false;
        pascal::Declarations exports;
    };

    Host& host_;
    bool utf8_ = false;
    unsigned workers_ = 1;
    Run run_;
    std::mutex projectMutex_;  // guards run_'s reading
    Disk* disk_ = &realDisk();
};

}  // namespace porter::migrator
