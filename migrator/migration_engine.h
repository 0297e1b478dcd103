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

#include <string>
#include <vector>

#include "common/disk.h"
#include "pipeline/file_pipeline.h"
#include "common/host.h"
#include "common/line_list.h"

namespace porter::migrator {

class MigrationEngine {
public:
    explicit MigrationEngine(Host& host);

    // The two overridable whole-file rewriters, in this order and ahead of every
    // other virtual function, so a descendant window keeps their dispatch slots.
    // Each makes the list hold the lines of AS_LIGNES (the file's text after the
    // replacement list) and rewrites them in place: the passes of a Pascal
    // source and of a form file, whose order is written once, in the tables of
    // migration_engine.cpp.
    virtual void ConvertitLignePas(TStringList& AST_LIGNES, const std::string& AS_LIGNES);
    virtual void ConvertitLigneDFM(TStringList& ASL_LIGNES, const std::string& AS_LIGNES);

    virtual ~MigrationEngine() = default;

    // Whether files are re-encoded from ISO-8859-1 to UTF-8 before they are
    // migrated (a file already in UTF-8 is left as it is); read once per file. The window overrides it with its check box.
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

    // The run over a file list: every entry of directory, in the given order,
    // between an opening and a closing log line. The first failure ends the run
    // without the closing line. An empty directory name is refused. An entry
    // that is a link leading outside the directory is logged and left alone.
    void migrateFileList(const std::string& directory, const std::vector<std::string>& entries);

    // Gives a line naming the generic button class the specialised class chosen
    // from the button's name.
    void ConvertitLigneDFMPas(std::string& AS_LIGNE) const;

    // Moves one rewritten header line into the form's Sources collection, at
    // item LI_NODATA, creating the collection (LI_POS2 < 0) or the missing items
    // as needed. On return LI_POS1 is the index of the collection's closing line.
    void ConvertitColumn(TStringList& ASL_LIGNES, std::string AS_LIGNE, int& LI_POS1,
                         int& LI_POS2, int& LI_ENDCOL, int LI_NODATA) const;

    // Wraps the line at AI_POSLIGNE in a Panels collection of one item, its
    // AS_REPLACESTRING (any case) renamed to Panel.
    void ConvertitPanelDFM(TStringList& ASL_LIGNES, int AI_POSLIGNE, std::string AS_LIGNE,
                           const std::string& AS_REPLACESTRING) const;

protected:
    Host& host() const { return host_; }

private:
    // What the migration does to one file's text, for the file pipeline: the
    // re-encoding, the replacement list, then the rewriter of its kind.
    class Rewriter : public FileRewriter {
    public:
        explicit Rewriter(MigrationEngine& engine) : engine_(engine) {}
        void rewrite(const std::string& path, std::string_view text, TStringList& lines, ManualSteps& leftByHand) override;

    private:
        MigrationEngine& engine_;
    };

    Host& host_;
    bool utf8_ = false;
    Disk* disk_ = &realDisk();
};

}  // namespace porter::migrator
