#include "pipeline/file_pipeline.h"

#include <chrono>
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

std::string convertedLine(const std::string& name) { return logLine(eventFor(name, name, Outcome::Changed)); }

std::string formTextLine(const std::string& name, bool wasText) {
    return "  - Fichier " + name + (wasText ? " déjà en texte : laissé tel quel..." : " écrit en texte...");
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

FilePipeline::~FilePipeline() { abandon(); }

void FilePipeline::run(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        // A failure among the files handed over before came first: it is the
        // one raised. The files written are made durable either way.
        try {
            settle();
        } catch (...) {
            try { syncDirectories(); } catch (...) {}
            throw;
        }
        try { syncDirectories(); } catch (...) {}
        throw;
    }
    settle();
    syncDirectories();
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
    auto slot = std::make_unique<Slot>();
    slot->event = eventFor(path, name, Outcome::Ignored, reason);
    slot->done = true;
    handOver(std::move(slot));
}

void FilePipeline::skipLink(const std::string& path, const std::string& name) {
    stopIfAsked();
    auto slot = std::make_unique<Slot>();
    slot->event = eventFor(path, name, Outcome::LinkSkipped);
    slot->done = true;
    handOver(std::move(slot));
}

void FilePipeline::log(std::string line) {
    auto slot = std::make_unique<Slot>();
    slot->line = std::move(line);
    slot->done = true;
    handOver(std::move(slot));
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
    // Known from the hand-over on: the same file reached again through a
    // link while this one is still on its way is seen.
    if (const FileStatus status = disk_.status(path); status.exists()) seen_.insert(status.id);
    auto slot = std::make_unique<Slot>();
    slot->source = path;
    slot->event = eventFor(target, name, Outcome::Changed);
    // The kind is told from the path alone, once, and handed on.
    slot->kind = fileKindOf(path);
    slot->rewrite = rewriter.handOver(path, slot->kind);
    handOver(std::move(slot));
}

void FilePipeline::handOver(std::unique_ptr<Slot> slot) {
    Slot& handed = *slot;
    const bool file = !handed.done;
    slots_.push_back(std::move(slot));
    if (!file) {
        completeReady();
        return;
    }
    if (workers_ <= 1) {
        // The rules on this thread; the new content written and flushed on
        // another while the next file is rewritten here.
        std::string after;
        if (!rewriteFile(handed, after)) {
            handed.done = true;
            // A failure ends the run here, before another file is rewritten.
            if (handed.error) settle();
            completeReady();
            return;
        }
        startWork(handed, [this, &handed, after = std::move(after)] { stageNew(handed, after); });
    } else {
        startWork(handed, [this, &handed] {
            std::string after;
            if (rewriteFile(handed, after)) stageNew(handed, after);
        });
    }
    // With the rules on workers, a few files ahead of the log per worker:
    // enough to keep every worker busy, few enough that a stop or a failure
    // leaves little work undone. With the rules on this thread, one file
    // waits for its write while the next is rewritten, and no more: a
    // window's progress bar is at most one file behind.
    const long ahead = workers_ <= 1 ? 1 : 2 * static_cast<long>(pool_->size());
    while (inFlight_ > ahead) completeFirst();
    completeReady();
}

void FilePipeline::completeReady() {
    while (!slots_.empty()) {
        Slot& first = *slots_.front();
        if (first.onWorker) {
            std::lock_guard lock(mutex_);
            if (!first.done) return;
        }
        completeFirst();
    }
}

void FilePipeline::startWork(Slot& slot, std::function<void()> work) {
    if (!pool_) pool_ = std::make_unique<WorkerPool>(workers_);
    slot.onWorker = true;
    ++inFlight_;
    pool_->submit([this, &slot, work = std::move(work)] {
        work();
        {
            std::lock_guard lock(mutex_);
            slot.done = true;
        }
        done_.notify_all();
    });
}

void FilePipeline::settle() {
    while (!slots_.empty()) completeFirst();
}

void FilePipeline::waitFor(Slot& slot) {
    std::unique_lock lock(mutex_);
    // With the rules on this thread, they yield themselves, and a write is
    // waited for as it always was. With the rules on workers, the host's yield
    // hook runs here, on its own thread, while a worker is on a long file: the
    // user interface stays live.
    if (workers_ <= 1) {
        done_.wait(lock, [&] { return slot.done; });
        return;
    }
    while (!done_.wait_for(lock, std::chrono::milliseconds(50), [&] { return slot.done; })) {
        lock.unlock();
        host_.processMessages();
        lock.lock();
    }
}

void FilePipeline::completeFirst() {
    Slot& slot = *slots_.front();
    if (slot.onWorker) waitFor(slot);
    const auto pop = [&] {
        if (slot.onWorker) --inFlight_;
        slots_.pop_front();
    };
    if (slot.line) {
        host_.addMessage(*slot.line);
        pop();
        return;
    }
    FileEvent event = std::move(slot.event);
    const auto fail = [&](std::exception_ptr error, bool logged) {
        event.outcome = Outcome::Failed;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            event.detail = e.what();
        } catch (...) {
        }
        pop();
        abandon();
        report(event, logged);
        std::rethrow_exception(error);
    };
    if (slot.error) fail(slot.error, slot.errorLogged);
    if (slot.staged) {
        try {
            disk_.commit(*slot.staged);
        } catch (...) {
            fail(std::current_exception(), false);
        }
        written_.insert(slot.staged->directory());
        // The new content has an id of its own: reached again through a link,
        // the file is still known.
        if (const FileStatus after = disk_.status(event.path); after.exists()) seen_.insert(after.id);
    }
    const bool yieldAfter = workers_ > 1 || event.outcome == Outcome::Ignored ||
                            event.outcome == Outcome::LinkSkipped || event.outcome == Outcome::Refused;
    pop();
    report(event);
    if (yieldAfter) host_.processMessages();
}

void FilePipeline::abandon() noexcept {
    while (!slots_.empty()) {
        Slot& slot = *slots_.front();
        if (slot.onWorker) waitFor(slot);
        if (slot.staged) disk_.discard(*slot.staged);
        slots_.pop_front();
    }
    inFlight_ = 0;
}

void FilePipeline::syncDirectories() {
    for (auto it = written_.begin(); it != written_.end(); it = written_.erase(it)) disk_.syncDirectory(*it);
}

bool FilePipeline::rewriteFile(Slot& slot, std::string& after) {
    try {
        std::string content;
        std::string fromBinary;
        if (!prepareText(slot, content, fromBinary)) return false;
        FileEvent& event = slot.event;
        const std::string& path = slot.source;
        const std::string& target = event.path;
        const std::string_view text = event.fromBinaryForm ? std::string_view(fromBinary) : std::string_view(content);

        TStringList lines;
        ManualSteps leftByHand;
        try {
            try {
                slot.rewrite(text, lines, leftByHand);
            } catch (...) {
                rethrowNamingFile(path, lines);
            }
        } catch (const FileError&) {
            // The file is left as it was; the log may still name it, just
            // before the error ends the run.
            slot.error = std::current_exception();
            slot.errorLogged = failureLogged_;
            return false;
        }
        for (const ManualStep& step : leftByHand) {
            event.leftByHand.push_back(formatError(path, step.line, 0, step.message));
        }

        // A file made from another is compared with what the target holds now.
        std::string targetContent;
        bool targetExists = target == path;
        if (target != path && disk_.status(target).exists()) {
            targetContent = disk_.read(target);
            targetExists = true;
        }
        const std::string_view before = target == path ? std::string_view(content) : std::string_view(targetContent);
        const Comparison comparison = targetExists && (target != path || !event.fromBinaryForm)
                                          ? compareText(lines, before)
                                          : Comparison::Different;
        if (comparison == Comparison::Same) {
            event.outcome = Outcome::Unchanged;
            return false;
        }
        event.lineEndsOnly = comparison == Comparison::LineEndsOnly;
        std::string().swap(content);
        std::string().swap(fromBinary);
        std::string().swap(targetContent);
        after = lines.text();
        lines.clear();
        if (slot.kind == FileKind::Form && isFormFile(target)) {
            if (const std::optional<forms::FormError> error = forms::findFormTextError(after, path)) {
                // The rules broke a form that read before them: better the file
                // as it was, and the run told, than a form the IDE cannot open.
                // A form that did not read before cannot be judged, and is
                // written.
                if (readBefore(path, event.fromBinaryForm)) {
                    event.outcome = Outcome::Refused;
                    event.reason = Reason::FormNoLongerReads;
                    event.detail = error->what();
                    return false;
                }
            }
        }
        event.outcome = Outcome::Changed;
        return true;
    } catch (...) {
        slot.error = std::current_exception();
        slot.errorLogged = false;
        return false;
    }
}

void FilePipeline::stageNew(Slot& slot, const std::string& after) {
    try {
        slot.staged = disk_.stage(slot.event.path, after);
    } catch (...) {
        slot.error = std::current_exception();
        slot.errorLogged = false;
    }
}

// Reads the file and gives the text the rules take: false when the file goes
// no further (not text, a damaged binary form), its event then told.
bool FilePipeline::prepareText(Slot& slot, std::string& content, std::string& fromBinary) {
    FileEvent& event = slot.event;
    const std::string& path = slot.source;
    const FileStatus status = disk_.status(path);
    // Reading a pipe or a device named like a unit would wait for ever.
    if (status.exists() && !status.isRegular()) {
        throw FileError(path, "lecture impossible : ce n'est pas un fichier ordinaire");
    }
    content = disk_.read(path);
    // A binary form becomes the text Delphi would have written for it, which
    // the rules then take as any text form.
    if (slot.kind == FileKind::Form && forms::isBinaryForm(content)) {
        try {
            fromBinary = forms::binaryFormToText(content, path);
        } catch (const forms::FormError& e) {
            event.outcome = Outcome::Refused;
            event.reason = Reason::DamagedBinaryForm;
            event.detail = e.what();
            return false;
        }
        event.fromBinaryForm = true;
        std::string().swap(content);
    } else if (isBinaryContent(content)) {
        // Split into lines and written back, an image or a compiled resource
        // would be destroyed.
        event.outcome = Outcome::Ignored;
        event.reason = Reason::NotText;
        return false;
    }
    return true;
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

}  // namespace porter
