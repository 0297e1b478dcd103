#include "converter/driver.h"

#include <exception>

#include "common/errors.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "converter/conversion_table.h"
#include "converter/lazarus_form.h"
#include "forms/form_files.h"

namespace porter::converter {

void Driver::Rewriter::rewrite(const std::string& path, FileKind kind, std::string_view text, TStringList& lines,
                               ManualSteps& leftByHand) {
    // The steps the rules leave to the user go to this file's list, and to no
    // other file's once the rewriting is over, however it ends.
    struct Handed {
        ConverterEngine& engine;
        ~Handed() { engine.setManualSteps(nullptr); }
    } handed{engine_};
    engine_.setManualSteps(&leftByHand);
    // On a worker, a host that never reaches the user interface: the pipeline
    // yields for it, on the host's thread.
    convertText(engine_, hostOfThisThread(host_), kind, text, lines, path);
}

Driver::Driver(ConverterEngine& engine, Host& host)
    : engine_(engine),
      host_(host),
      disk_(engine.disk()),
      rewriter_(engine, host),
      walk_(disk_),
      pipeline_(host, disk_) {
    // The file the run stopped on is named in the log, just before the error.
    pipeline_.setFailureLogged(true);
}

Driver::~Driver() {
    if (engine_.persistentFields() == &fields_) engine_.setPersistentFields(nullptr);
}

void Driver::ConvertirDir(const std::string& as_Directory) {
    if (as_Directory.empty()) throw EngineError(std::string(kEmptyDirectoryMessage));
    walk_.addTree(as_Directory);
    if (!fieldsCollected_) collectPersistentFields({as_Directory});
    pipeline_.run([&] { walk(as_Directory); });
}

void Driver::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    if (!fieldsCollected_) collectPersistentFields({FilePath});
    pipeline_.run([&] { convertFile(FilePath, FileName); });
}

void Driver::walk(const std::string& directory) {
    TreeWalk::Visitor conversion;
    conversion.enter = [this](const std::string& dir) { pipeline_.log("-> Parcours de " + dir); };
    conversion.file = [this](const std::string& path) { convertFile(path, baseName(path)); };
    conversion.linkOut = [this](const std::string& path, bool directory) {
        // A file link is named only when the walk would have converted what
        // it leads to; a directory link hides a whole tree.
        const FileKind kind = fileKindOf(path);
        if (directory || kind == FileKind::Form || kind == FileKind::Pascal) pipeline_.skipLink(path, baseName(path));
    };
    conversion.leave = [this](const std::string& dir) { pipeline_.log("-> Fin pour " + dir + "."); };
    walk_.visit(directory, conversion);
}

void Driver::convertFile(const std::string& FilePath, const std::string& FileName) {
    if (!conversionRoute(fileKindOf(FilePath), engine_.revision())) return;
    // The same file reached a second time through a link has already been
    // converted; converting it again would apply the rewriting twice.
    if (const FileStatus status = disk_.status(FilePath); status.exists() && pipeline_.seen(status.id)) {
        pipeline_.ignore(FilePath, FileName, FileEvent::Reason::SeenBefore);
        return;
    }
    pipeline_.process(FilePath, FileName, rewriter_);
}

void Driver::P_SetLignes(TStringList& ast_Lignes, const std::string& FilePath) {
    pipeline_.settle();
    rewriteLazarusForm(engine_.rules(), host_, ast_Lignes, FilePath);
    disk_.write(lazarusFormPath(FilePath), ast_Lignes.text());
}

void Driver::convertToLazarusForm(const std::string& formPath) {
    std::string content = disk_.read(formPath);
    // A binary form is turned into text first; the text Delphi writes holds
    // no byte above 127, so the re-encoding leaves it as it is.
    if (forms::isBinaryForm(content)) {
        content = forms::binaryFormToText(content, formPath);
    } else if (isBinaryContent(content)) {
        throw FileError(formPath, "fichier binaire : seul un fichier de fiche en texte peut être converti");
    }
    TStringList lines;
    lines.setText(content);
    P_SetLignes(lines, formPath);
}

std::string Driver::lazarusFormPath(const std::string& formPath) {
    const std::size_t keep = formPath.size() >= 3 ? formPath.size() - 3 : 0;
    return formPath.substr(0, keep) + "lfm";
}

}  // namespace porter::converter
