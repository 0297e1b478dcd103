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
#include "migrator/replacement_list.h"

namespace porter::migrator {

namespace {

// The passes of each kind of file, in the order they run, once the file has
// been through the replacement list (Rewriter::rewrite). A pass over the lines
// asks a search of the text made before the split (findPanelLines,
// findButtonLines) which lines may hold its word.
constexpr std::array<MigrationPass, 4> kPascalPasses{{
    onText<applyPascalRows>,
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

void MigrationEngine::ConvertitLignePas(TStringList& AST_LIGNES, const std::string& AS_LIGNES) {
    MigratingFile file{.engine = *this, .host = host_, .text = AS_LIGNES, .lines = AST_LIGNES};
    runPasses(kPascalPasses, file);
}

void MigrationEngine::ConvertitLigneDFM(TStringList& ASL_LIGNES, const std::string& AS_LIGNES) {
    MigratingFile file{.engine = *this, .host = host_, .text = AS_LIGNES, .lines = ASL_LIGNES};
    runPasses(kFormPasses, file);
}

void MigrationEngine::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    FilePipeline pipeline(host_, disk());
    Rewriter rewriter(*this);
    pipeline.run([&] { pipeline.process(FilePath, FileName, rewriter); });
}

void MigrationEngine::Rewriter::rewrite(const std::string& path, std::string_view original, TStringList& lines, ManualSteps&) {
    // A file already in UTF-8 (a second run after one that stopped on an
    // error, say) would have each of its accented letters encoded again.
    std::string text = engine_.utf8Checked() && !isMultiByteUtf8(original) ? toUtf8(original, "ISO-8859-1")
                                                                           : std::string(original);
    endLinesWithLf(text);
    engine_.host_.processMessages();
    applyReplacementList(text);
    // The rewriter makes the list from the text.
    if (isFormFile(path)) {
        engine_.ConvertitLigneDFM(lines, text);
    } else {
        engine_.ConvertitLignePas(lines, text);
    }
    engine_.host_.processMessages();
}

void MigrationEngine::migrateFileList(const std::string& directory, const std::vector<std::string>& entries) {
    if (directory.empty()) throw EngineError("Aucun répertoire à migrer : le nom du répertoire est vide.");
    host_.addMessage("-> Parcourt de " + directory);
    // A linked file of the directory whose target lies outside it is not
    // migrated: the user pointed at this directory, not at where the link leads.
    TreeBounds tree;
    tree.addRoot(directory);
    FilePipeline pipeline(host_, disk());
    Rewriter rewriter(*this);
    pipeline.run([&] {
        // Each file handed over lets the host stop the run first.
        for (const std::string& entry : entries) {
            const std::string path = directory + "/" + entry;
            if (tree.leadsOutside(path)) {
                pipeline.skipLink(path, entry);
                continue;
            }
            pipeline.process(path, entry, rewriter);
        }
    });
    host_.addMessage("-> Fin pour " + directory + ".");
}

}  // namespace porter::migrator
