#pragma once
// The Delphi-to-Lazarus conversion engine. Plain C++: the windows derive from
// it, the command line and the tests use it directly. It talks to its host
// only through porter::Host and reads and writes through its Disk.
//
// The passes are file pairs of their own; converter/CMakeLists.txt lists them
// with the role of each. What runs on each kind of file, in order, is the one
// table of conversion_table.h.
//
// Two rule revisions exist. The current one is the full rewriting; the earlier
// one (the tree converter's build) only renames the two form-state properties
// on every line and removes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"
#include "common/host.h"
#include "common/line_list.h"

namespace porter {
struct ManualStep;
}

namespace porter::converter {

// Build switches, off as delivered. The rewriters read them through
// Switches so that tests can run the switched-on behaviour.
inline constexpr bool gb_Report = false;
inline constexpr bool gb_PosIfNdef_FPC = false;

enum class Revision { Current, Earlier };

// The line operations the passes share: the unwanted-component test
// (FB_PosUnwanted), the field test (FB_IsField), both in unwanted.h, and the
// renaming of one line (renameLine, renaming.h). An engine applies
// kLineRules, the product's; a test can hand it a set of its own that applies
// every rule row in turn, and compare what both make of the same files.
struct LineRules {
    bool (*posUnwanted)(std::string_view prefix, std::string_view line, bool gridParts);
    bool (*isField)(std::string_view line, Revision revision);
    void (*renameLine)(std::string& line, Revision revision, bool report);
};
extern const LineRules kLineRules;

class MergeDialogs;  // the host's message box and save dialog for the .po merge
class PersistentFieldIndex;
class FieldReferences;
struct UnrewrittenUse;

// The build switches as one engine sees them; the defaults are the constants.
struct Switches {
    bool report = gb_Report;
    bool posIfNdefFpc = gb_PosIfNdef_FPC;
};

// What the passes read of the engine that runs them: the rule revision, the
// build switches, the line operations and the run's persistent fields.
struct RuleContext {
    Revision revision = Revision::Current;
    Switches switches;
    const LineRules* lineRules = &kLineRules;
    const PersistentFieldIndex* fields = nullptr;
    // Where the steps left to the user go; nullptr drops them.
    std::vector<ManualStep>* leftByHand = nullptr;

    // Renames button classes and flattens property paths within one line
    // (ConvertitLigneDFMPas).
    void renameLine(std::string& line) const { lineRules->renameLine(line, revision, switches.report); }
    // Records a step left to the user: line is the line of the file as read,
    // 1-based.
    void leaveToUser(long line, std::string message) const;
};

// The engine is the face the windows, the command line and the tests see: its
// operations, under their traditional names, each forward to the pass or the
// driver that does the work (converter_engine.cpp), with the rule context its
// settings make.
class ConverterEngine {
public:
    explicit ConverterEngine(Host& host, Revision revision = Revision::Current,
                             Switches switches = Switches{});
    virtual ~ConverterEngine() = default;

    Revision revision() const { return revision_; }
    // The tree converter's window lets the user choose before each run.
    void setRevision(Revision revision) { revision_ = revision; }
    const Switches& switches() const { return switches_; }

    // The disk the engine's runs read and write: the real one, unless a dry
    // run or a test hands it another.
    Disk& disk() const { return *disk_; }
    void setDisk(Disk& disk) { disk_ = &disk; }

    // The line operations the passes apply: kLineRules, unless a test hands
    // the engine others. The set must outlive its use.
    const LineRules& lineRules() const { return *lineRules_; }
    void setLineRules(const LineRules& rules) { lineRules_ = &rules; }

    // What the passes get to read.
    RuleContext rules() const { return {revision_, switches_, lineRules_, fields_, manualSteps()}; }

    // The two overridable whole-file rewriters, in this order. The driver calls
    // them through this dispatch, so a descendant that overrides one changes what
    // the driver does for that kind of file. lines holds the file's text,
    // path names the file.
    virtual void ConvertitLignePas(TStringList& lines, const std::string& path);
    virtual void ConvertitLigneDFM(TStringList& lines, const std::string& path);

    // Renames button classes and flattens property paths within one line
    // (earlier revision: the two form-state property renames only).
    void ConvertitLigneDFMPas(std::string& as_Ligne) const;
    // Removes the block whose header is at ai_Pos1, through the first later line
    // whose first "end" stands at the 1-based column ai_PosEnd (-1: any column).
    // When there is no such line the list is left unchanged and RuleError names
    // the header's 1-based line number.
    void DeleteUntilEnd(TStringList& ast_Lignes, int ai_Pos1, int ai_PosEnd);
    // Removes every block whose header line the field test accepts.
    void ConvertitLigneLFM(TStringList& ast_Lignes);
    // Turns each use of a persistent field on the line into a FieldByName
    // call on its dataset: Query1NOM.Value becomes Query1.FieldByName('NOM').Value
    // when Query1NOM is declared as a field. The references know the unit's
    // fields and where its previous line left its comments; compiled is false
    // on a line Free Pascal skips. Returns a use no call can stand for, which
    // is left to the user (FieldReferences::rewrite).
    std::optional<UnrewrittenUse> ConvertitField(std::string& as_Ligne, FieldReferences& references,
                                                 bool compiled = true) const;

    // The persistent fields declared by the units of the current run, which
    // the driver reads before converting; nullptr (the default) leaves each
    // unit with its own declarations alone. The index must outlive its use.
    void setPersistentFields(const PersistentFieldIndex* fields) { fields_ = fields; }
    const PersistentFieldIndex* persistentFields() const { return fields_; }

    // Where the rewriting of a unit puts the steps it leaves to the user (a
    // line it cannot rewrite); nullptr (the default) drops them. The driver
    // hands its pipeline's list for the file it converts. The list is the
    // calling thread's: files rewritten at once on several threads each have
    // their own.
    void setManualSteps(std::vector<ManualStep>* steps);

    // The conversion driver: walk a tree, convert one file, the Lazarus-form pass.
    void ConvertirDir(const std::string& as_Directory);
    void ConvertitFichier(const std::string& FilePath, const std::string& FileName);
    void P_SetLignes(TStringList& ast_Lignes, const std::string& FilePath);

    // The translation-file merge.
    void ConvertitFichierPO(const std::string& file1Path, const std::string& file1Name,
                            const std::string& file2Path, const std::string& file2Name,
                            MergeDialogs& dialogs);

protected:
    // The host the rules yield to: on a worker thread of the run, one that
    // never reaches the user interface (hostOfThisThread).
    Host& host() const { return hostOfThisThread(host_); }
    // The steps list of the file the calling thread rewrites (setManualSteps).
    static std::vector<ManualStep>* manualSteps();

private:
    Host& host_;
    Revision revision_;
    Switches switches_;
    Disk* disk_ = &realDisk();
    const LineRules* lineRules_ = &kLineRules;
    const PersistentFieldIndex* fields_ = nullptr;
};

}  // namespace porter::converter
