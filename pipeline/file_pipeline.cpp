#include "pipeline/file_pipeline.h"

#include <exception>
#include <utility>

#include "common/errors.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "forms/form_files.h"

namespace porter {
namespace {

using Outcome = FileEvent::Outcome;
using Reason = FileEvent::Reason;

// How lines, each followed by LF, compare with the bytes of text: the same
// bytes (the file then needs no writing), the same lines with other line
// ends (CR LF or CR, or no end to the last line), or other lines. Compared
// line by line, so no second copy of the text is made.
enum class Comparison { Same, LineEndsOnly, Different };
Comparison compareText(const TStringList& lines, std::string_view text) {
    std::size_t at = 0;
    bool otherEnds = false;
    const int n = lines.count();
    for (int i = 0; i < n; ++i) {
        const std::string& line = lines.get(i);
        if (text.size() - at < line.size() || text.compare(at, line.size(), line) != 0) return Comparison::Different;
        at += line.size();
        if (at < text.size() && text[at] == '\n') {
            ++at;
        } else if (at < text.size() && text[at] == '\r') {
            otherEnds = true;
            at += at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        } else if (at == text.size() && i == n - 1 && !line.empty()) {
            otherEnds = true;  // the last line had no end (an empty one is no line)
        } else {
            return Comparison::Different;
        }
    }
    if (at != text.size()) return Comparison::Different;
    return otherEnds ? Comparison::LineEndsOnly : Comparison::Same;
}

FileEvent eventFor(const std::string& path, const std::string& name, Outcome outcome,
                   Reason reason = Reason::None) {
    FileEvent event;
    event.outcome = outcome;
    event.reason = reason;
    event.path = path;
    event.name = name;
    return event;
}

}  // namespace

std::string logLine(const FileEvent& event) {
    switch (event.outcome) {
        case Outcome::Changed:
        case Outcome::Unchanged:
        case Outcome::Failed:
            return "  - Fichier " + event.name + " converti...";
        case Outcome::Ignored:
            return "  - Fichier " + event.name + " ignoré...";
        case Outcome::LinkSkipped:
            return "  - Lien " + event.name + " ignoré (hors de l'arborescence)...";
        case Outcome::Refused:
            return "  - Fichier " + event.name + " laissé tel quel : " +
                   (event.reason == Reason::DamagedBinaryForm ? "la fiche binaire ne se lit pas ("
                                                              : "la fiche convertie ne se lit plus (") +
                   event.detail + ")";
    }
    return {};
}

void rethrowNamingFile(const std::string& path, const TStringList& lines) {
    try {
        throw;
    } catch (const FileError&) {
        throw;
    } catch (const RuleError& e) {
        const long line = e.line() > 0 ? lines.sourceIndex(static_cast<int>(e.line() - 1)) + 1 : 0;
        throw FileError(path, line, e.what());
    } catch (const std::exception& e) {
        throw FileError(path, e.what());
    }
}

FilePipeline::FilePipeline(Host& host, Disk& disk) : host_(host), disk_(disk) {}

void FilePipeline::run(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        // A write that failed before the error came is the failure raised.
        settle();
        throw;
    }
    settle();
}

void FilePipeline::report(const FileEvent& event, bool logged) {
    if (logged) {
        host_.addMessage(logLine(event));
        for (const std::string& step : event.leftByHand) host_.addMessage(step);
    }
    host_.fileDone(event);
}

void FilePipeline::stopIfAsked() {
    if (!host_.stopRequested()) return;
    settle();
    throw RunStopped();
}

void FilePipeline::ignore(const std::string& path, const std::string& name, FileEvent::Reason reason) {
    stopIfAsked();
    settle();
    report(eventFor(path, name, Outcome::Ignored, reason));
    host_.processMessages();
}

void FilePipeline::skipLink(const std::string& path, const std::string& name) {
    stopIfAsked();
    settle();
    report(eventFor(path, name, Outcome::LinkSkipped));
    host_.processMessages();
}

bool FilePipeline::seen(const FileId& id) {
    if (seen_.count(id) != 0) return true;
    // The file being written has its old id until its new content is renamed
    // over it, and a new one after; both are that file.
    return pending_ && disk_.status(pending_->path).id == id;
}

void FilePipeline::settle() {
    try {
        behind_.wait();  // runs written() when the write went through
    } catch (const std::exception& e) {
        if (!pending_) throw;
        FileEvent failed = std::move(*pending_);
        pending_.reset();
        failed.outcome = Outcome::Failed;
        failed.detail = e.what();
        report(failed, false);
        throw;
    }
}

void FilePipeline::written() {
    FileEvent event = std::move(*pending_);
    pending_.reset();
    // The new content has an id of its own: reached again through a link,
    // the file is still known.
    const FileStatus after = disk_.status(event.path);
    if (after.exists()) seen_.insert(after.id);
    report(event);
}

void FilePipeline::process(const std::string& path, const std::string& name, FileRewriter& rewriter) {
    processInto(path, path, name, rewriter);
}

void FilePipeline::make(const std::string& source, const std::string& target, const std::string& name,
                        FileRewriter& rewriter) {
    processInto(source, target, name, rewriter);
}

void FilePipeline::processInto(const std::string& path, const std::string& target, const std::string& name,
                               FileRewriter& rewriter) {
    stopIfAsked();
    FileEvent event = eventFor(target, name, Outcome::Changed);
    auto failed = [&](const std::exception& e, bool logged) {
        settle();
        event.outcome = Outcome::Failed;
        event.detail = e.what();
        report(event, logged);
    };

    std::string content;
    try {
        const FileStatus status = disk_.status(path);
        // Reading a pipe or a device named like a unit would wait for ever.
        if (status.exists() && !status.isRegular()) {
            throw FileError(path, "lecture impossible : ce n'est pas un fichier ordinaire");
        }
        content = disk_.read(path);
        seen_.insert(status.id);
    } catch (const std::exception& e) {
        failed(e, false);
        throw;
    }
    const FileKind kind = fileKindOf(path);
    const bool form = kind == FileKind::Form;
    // A binary form becomes the text Delphi would have written for it, which
    // the rules then take as any text form.
    std::string fromBinary;
    if (form && forms::isBinaryForm(content)) {
        try {
            fromBinary = forms::binaryFormToText(content, path);
        } catch (const forms::FormError& e) {
            refuse(event, Reason::DamagedBinaryForm, e.what());
            return;
        }
        event.fromBinaryForm = true;
        std::string().swap(content);
    } else if (isBinaryContent(content)) {
        // Split into lines and written back, an image or a compiled resource
        // would be destroyed.
        ignore(path, name, Reason::NotText);
        return;
    }
    const std::string_view text = event.fromBinaryForm ? std::string_view(fromBinary) : std::string_view(content);

    TStringList lines;
    ManualSteps leftByHand;
    try {
        try {
            rewriter.rewrite(path, kind, text, lines, leftByHand);
        } catch (...) {
            rethrowNamingFile(path, lines);
        }
    } catch (const FileError& e) {
        // The file is left as it was; the log may still name it, just before
        // the error ends the run.
        failed(e, failureLogged_);
        throw;
    }

    for (const ManualStep& step : leftByHand) {
        event.leftByHand.push_back(formatError(path, step.line, 0, step.message));
    }

    // A file made from another is compared with what the target holds now.
    std::string targetContent;
    bool targetExists = target == path;
    if (target != path) {
        try {
            const FileStatus status = disk_.status(target);
            if (status.exists()) {
                targetContent = disk_.read(target);
                targetExists = true;
            }
        } catch (const std::exception& e) {
            failed(e, false);
            throw;
        }
    }
    const std::string_view before = target == path ? std::string_view(content) : std::string_view(targetContent);
    const Comparison comparison = targetExists && (target != path || !event.fromBinaryForm)
                                      ? compareText(lines, before)
                                      : Comparison::Different;
    if (comparison == Comparison::Same) {
        settle();
        event.outcome = Outcome::Unchanged;
        report(event);
        return;
    }
    event.lineEndsOnly = comparison == Comparison::LineEndsOnly;
    std::string().swap(content);
    std::string().swap(fromBinary);
    std::string().swap(targetContent);
    std::string after = lines.text();
    lines.clear();
    // Done while the previous file is being written.
    if (form && isFormFile(target)) {
        if (const std::optional<forms::FormError> error = forms::findFormTextError(after, path)) {
            // The rules broke a form that read before them: better the file as
            // it was, and the run told, than a form the IDE cannot open. A form
            // that did not read before cannot be judged, and is written.
            if (readBefore(path, event.fromBinaryForm)) {
                refuse(event, Reason::FormNoLongerReads, error->what());
                return;
            }
        }
    }
    // The previous file is on disk before this one is handed over: at most
    // one file waits for the writing thread.
    settle();
    event.outcome = Outcome::Changed;
    pending_ = std::move(event);
    behind_.start(
        target, std::move(after), [this](const std::string& p, const std::string& bytes) { disk_.write(p, bytes); },
        [this] { written(); });
}

bool FilePipeline::readBefore(const std::string& path, bool binaryForm) {
    // The text as read is gone by now; the rules' output seldom fails to
    // read, so the file is read again then rather than its text kept for
    // every form.
    try {
        std::string text = disk_.read(path);
        if (binaryForm) text = forms::binaryFormToText(text, path);
        return !forms::findFormTextError(text, path);
    } catch (const std::exception&) {
        return false;
    }
}

void FilePipeline::refuse(FileEvent& event, FileEvent::Reason reason, const std::string& why) {
    settle();
    event.outcome = Outcome::Refused;
    event.reason = reason;
    event.detail = why;
    report(event);
    host_.processMessages();
}

}  // namespace porter
