#include "migrator/migration_engine.h"

#include <array>
#include <span>

#include "common/encoding.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "common/tree_bounds.h"
#include "migrator/button_classes.h"
#include "migrator/form_migration.h"
#include "migrator/migration_pass.h"
#include "migrator/pascal_migration.h"
#include "migrator/repeated_units.h"
#include "migrator/replacement_list.h"

namespace porter::migrator {

namespace {

// The passes over a file's text and lines, once the whole text has been through
// the text steps below. A pass over the lines asks a search of the text made
// before the split (findPanelLines, findButtonLines) which lines may hold its
// word.
constexpr std::array<MigrationPass, 5> kPascalPasses{{
    rewritePascalRows,
    onText<dropRepeatedUnits>,
    findButtonLines,
    splitIntoLines,
    chooseButtonClasses,
}};

constexpr std::array<MigrationPass, 7> kFormPasses{{
    onText<tableNamesToQueries>,
    findPanelLines,
    findButtonLines,
    splitIntoLines,
    moveHeaderIntoSources,
    wrapMovedPanels,
    chooseButtonClasses,
}};

// The text as a line list gives it back: every line ended by one LF, whether
// the file ended it with CR LF, LF or CR, the last line included. Done in place,
// since the text only shrinks but for the last LF; a file ending its lines with
// LF alone is left as it is.
void endLinesWithLf(std::string& text) {
    std::size_t to = text.find('\r');
    if (to != std::string::npos) {
        for (std::size_t from = to; from < text.size(); ++from) {
            const char c = text[from];
            if (c != '\r') {
                text[to++] = c;
                continue;
            }
            text[to++] = '\n';
            if (from + 1 < text.size() && text[from + 1] == '\n') ++from;
        }
        text.resize(to);
    }
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
}

// When the window's check box asks for it. A file already in UTF-8 (a second
// run after one that stopped on an error, say) would have each of its accented
// letters encoded again.
void reencode(const TextChoices& choices, Host& /*host*/, std::string& text) {
    if (choices.utf8 && !isMultiByteUtf8(text)) text = toUtf8(text, "ISO-8859-1");
}

void lineEndsToLf(const TextChoices& /*choices*/, Host& /*host*/, std::string& text) { endLinesWithLf(text); }

void yieldToHost(const TextChoices& /*choices*/, Host& host, std::string& /*text*/) { host.processMessages(); }

void replacementList(const TextChoices& /*choices*/, Host& /*host*/, std::string& text) {
    applyReplacementList(text);
}

using TextStep = void (*)(const TextChoices& choices, Host& host, std::string& text);

// Every file, whatever its kind, before the passes of its kind.
constexpr std::array<TextStep, 4> kTextSteps = {reencode, lineEndsToLf, yieldToHost, replacementList};

struct MigrationRoute {
    FileKind kind;
    std::span<const TextStep> textSteps;
    // The engine's overridable rewriter, which makes the lines from the text.
    void (MigrationEngine::*rewriter)(TStringList& lines, const std::string& text);
    // What that rewriter runs unless overridden.
    std::span<const MigrationPass> passes;
};

// What a file of each kind goes through, in order: the text steps, then the
// rewriter of its kind with its passes; the host yields once more after them.
// A form is migrated as a form, any other file as Pascal source.
constexpr std::array<MigrationRoute, 4> kMigrationRoutes = {{
    {FileKind::Form, kTextSteps, &MigrationEngine::ConvertitLigneDFM, kFormPasses},
    {FileKind::Pascal, kTextSteps, &MigrationEngine::ConvertitLignePas, kPascalPasses},
    {FileKind::Project, kTextSteps, &MigrationEngine::ConvertitLignePas, kPascalPasses},
    {FileKind::Other, kTextSteps, &MigrationEngine::ConvertitLignePas, kPascalPasses},
}};

const MigrationRoute& migrationRoute(FileKind kind) {
    for (const MigrationRoute& route : kMigrationRoutes)
        if (route.kind == kind) return route;
    return kMigrationRoutes.back();
}

void runPasses(std::span<const MigrationPass> passes, MigratingFile& file) {
    for (const MigrationPass pass : passes) pass(file);
}

}  // namespace

void splitIntoLines(MigratingFile& file) {
    file.lines.setText(file.text);
    file.origins = TextLines(file.text);
    std::string().swap(file.text);
}

MigrationEngine::MigrationEngine(Host& host) : host_(host) {}

void MigrationEngine::ConvertitLignePas(TStringList& lines, const std::string& text) {
    MigratingFile file{.engine = *this, .host = host(), .text = text, .lines = lines};
    runPasses(migrationRoute(FileKind::Pascal).passes, file);
}

void MigrationEngine::ConvertitLigneDFM(TStringList& lines, const std::string& text) {
    MigratingFile file{.engine = *this, .host = host(), .text = text, .lines = lines};
    runPasses(migrationRoute(FileKind::Form).passes, file);
}

void MigrationEngine::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    FilePipeline pipeline(host_, disk());
    Rewriter rewriter(*this);
    pipeline.run([&] { pipeline.process(FilePath, FileName, rewriter); });
}

void MigrationEngine::Rewriter::rewrite(const std::string& /*path*/, FileKind kind, std::string_view original,
                                        TStringList& lines, ManualSteps&) {
    rewriteAs(kind, {engine_.utf8Checked()}, original, lines);
}

FileRewriter::Rewrite MigrationEngine::Rewriter::handOver(const std::string& /*path*/, FileKind kind) {
    return [this, kind, choices = TextChoices{engine_.utf8Checked()}](std::string_view text, TStringList& lines,
                                                                      ManualSteps&) {
        rewriteAs(kind, choices, text, lines);
    };
}

void MigrationEngine::Rewriter::rewriteAs(FileKind kind, const TextChoices& choices, std::string_view original,
                                          TStringList& lines) {
    const MigrationRoute& route = migrationRoute(kind);
    std::string text(original);
    for (const TextStep step : route.textSteps) step(choices, engine_.host(), text);
    (engine_.*route.rewriter)(lines, text);
    engine_.host().processMessages();
}

void MigrationEngine::migrateFileList(const std::string& directory, const std::vector<std::string>& entries) {
    if (directory.empty()) throw EngineError("Aucun répertoire à migrer : le nom du répertoire est vide.");
    // A linked file of the directory whose target lies outside it is not
    // migrated: the user pointed at this directory, not at where the link leads.
    TreeBounds tree(disk());
    tree.addRoot(directory);
    run_ = {&directory, &entries, &tree, false, {}};
    // Forgotten when the run ends, by an error too.
    struct Forget {
        Run& run;
        ~Forget() { run = {}; }
    } forget{run_};
    FilePipeline pipeline(host_, disk());
    pipeline.setWorkers(workers_);
    Rewriter rewriter(*this);
    pipeline.run([&] {
        pipeline.log("-> Parcourt de " + directory);
        // Each file handed over lets the host stop the run first.
        for (const std::string& entry : entries) {
            const std::string path = directory + "/" + entry;
            if (tree.leadsOutside(path)) {
                pipeline.skipLink(path, entry);
                continue;
            }
            pipeline.process(path, entry, rewriter);
        }
        pipeline.log("-> Fin pour " + directory + ".");
    });
}

const pascal::Declarations& MigrationEngine::projectDeclarations() {
    // Asked by the rules of the files, which several threads may rewrite at
    // once: the first reads the units, the others wait for it.
    std::lock_guard lock(projectMutex_);
    if (run_.directory == nullptr || run_.read) return run_.exports;
    run_.read = true;
    for (const std::string& entry : *run_.entries) {
        const std::string path = *run_.directory + "/" + entry;
        if (fileKindOf(path) != FileKind::Pascal || run_.tree->leadsOutside(path)) continue;
        std::string text;
        try {
            text = disk().read(path);
        } catch (const std::exception&) {
            continue;  // the run reports it when it comes to the file
        }
        if (text.find('\0') != std::string::npos) continue;
        endLinesWithLf(text);
        applyReplacementList(text);
        run_.exports.addExportsOf(pascal::Declarations(text, pascal::Declarations::Part::Interface));
    }
    return run_.exports;
}

}  // namespace porter::migrator
