// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/seqedit.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/largeblocks.h"
#include "stelvane/tandelo/core/sequencecount.h"

#include <QFile>
#include <QFontDatabase>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTextDocument>
#include <QThreadPool>
#include <future>

namespace stelvane::tandelo {

namespace {
const QString kStyle = QStringLiteral(
    "QPlainTextEdit { background-color: palette(Base); border: 1px solid palette(Mid); "
    "border-bottom: "
    "0px; }");

// Counting runs beside the reading, on a thread that is kept: starting one maps
// its stack, which waits while another thread hands a large document back to the kernel.
struct CountingThread : QThreadPool {
    CountingThread() {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
    }
};
QThreadPool& countingThread() {
    static CountingThread pool;
    return pool;
}

constexpr qint64 kReadSlice = 4 << 20;

// Line ends of text[from, to) as line feeds, closed up in place; the new end.
// `afterReturn` carries a "\r" at the end of one slice over to the next.
qsizetype unifyLineEnds(QChar* text, qsizetype from, qsizetype to, bool& afterReturn) {
    if (!QStringView(text + from, to - from).contains(u'\r') &&
        !(afterReturn && from < to && text[from] == u'\n')) {
        afterReturn = afterReturn && from == to;
        return to;
    }
    qsizetype out = from;
    for (qsizetype at = from; at < to; ++at) {
        const QChar c = text[at];
        if (c == u'\n' && afterReturn) {
            afterReturn = false;
            continue;
        }
        afterReturn = c == u'\r';
        text[out++] = afterReturn ? QChar(u'\n') : c;
    }
    return out;
}
}  // namespace

QString readTextPrefix(const QString& path, qsizetype max,
                       const std::function<bool(qint64, qint64)>& more) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // Text files are UTF-8 here, as Qt takes the platform's 8-bit encoding to be.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The text is decoded into one block made once at the file's size: growing it
    // slice by slice faults in fresh pages for every copy, and each fault is dear.
    const qint64 size = file.isSequential() ? 0 : file.size();
    const qint64 most = max < 0 ? size : std::min<qint64>(size, max + kReadSlice);
    QString text;
    text.resize(std::max<qint64>(most + 1, 1));
    preferHugePages(text.data(), text.size() * qsizetype(sizeof(QChar)));
    QByteArray slice(kReadSlice, Qt::Uninitialized);  // one buffer for every read
    qsizetype length = 0;
    bool afterReturn = false;
    qint64 read = 0;
    // Slices of a few MiB: progress can be told and a stale read given up.
    while (max < 0 || length < max) {
        const qint64 got =
            file.read(slice.data(), max < 0 ? kReadSlice : std::min<qint64>(max, kReadSlice));
        if (got < 0)
            throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        if (got == 0) break;
        read += got;
        const QByteArrayView bytes(slice.constData(), got);
        const qsizetype room = decoder.requiredSpace(bytes.size());
        if (text.size() - length < room)  // a pipe, or a file that grew
            text.resize(std::max(text.size() * 2, length + room));
        const qsizetype end = decoder.appendToBuffer(text.data() + length, bytes) - text.data();
        length = unifyLineEnds(text.data(), length, end, afterReturn);
        if (more && !more(read, file.size())) break;
    }
    text.truncate(max >= 0 ? std::min(length, max) : length);
    return text;
}

SeqEdit::SeqEdit(QWidget* parent) : QPlainTextEdit(parent) {}

SeqEdit::~SeqEdit() {
    // A derived editor is already gone: the document change below must reach none of its slots.
    const QSignalBlocker quiet(this);
    _fill.reset();
    widgets::TextFill::detach(this);
}

void SeqEdit::resizeEvent(QResizeEvent* event) {
    if (lineWrapMode() != NoWrap || event->oldSize().width() < 0)
        return QPlainTextEdit::resizeEvent(event);
    // The scroll bars still follow the new size.
    QResizeEvent heightOnly(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QPlainTextEdit::resizeEvent(&heightOnly);
}

void SeqEdit::setUpSequenceView(const QString& placeholder) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    document()->setDocumentMargin(6);
    setPlaceholderText(placeholder);
    setStyleSheet(kStyle);
}

void SeqEdit::setViewOnly(bool viewOnly) {
    setReadOnly(viewOnly);
    if (viewOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

Preview SeqEdit::readPreview(const QString& path, qsizetype max, bool withText,
                             const LatestTask::Ticket* ticket) {
    // Counted here rather than by MAFFT's countlen, which loops for ever on a
    // file cut short while it reads. The count is waited for on every path: it
    // reads through the path this frame holds.
    auto task =
        std::make_shared<std::packaged_task<CountLen()>>([path] { return countSequencesIn(path); });
    std::future<CountLen> counting = task->get_future();
    countingThread().start([task] { (*task)(); });
    const auto waited = qScopeGuard([&counting] {
        if (counting.valid()) counting.wait();
    });
    Preview preview;
    if (withText) {
        preview.text = readTextPrefix(path, max, [ticket](qint64 done, qint64 total) {
            if (!ticket) return true;
            ticket->progress(done, total);
            return !ticket->stale();
        });
        preview.overflow = max > 0 && preview.text.size() >= max;
    }
    preview.count = counting.get();
    return preview;
}

const QString SeqEdit::cutWarning = QStringLiteral("file too large: showing top");

void SeqEdit::previewPath(const QString& path, qsizetype max, bool update) {
    clear_meta();
    showPreview(readPreview(path, max, update), update);
    finishFill();
}

void SeqEdit::showPreview(Preview preview, bool update) {
    clear_meta();
    QStringList found;
    if (preview.count.sequences == 0) {
        found << QStringLiteral("No sequences found");
    } else {
        seq_num = preview.count.sequences;
        seq_min = preview.count.shortest;
        seq_max = preview.count.longest;
    }
    if (preview.overflow) found << cutWarning;
    if (update) fillWith(std::move(preview.text));
    warnings = found;
    overflow = preview.overflow;
}

void SeqEdit::fillWith(QString text) {
    _fill.reset();
    _replacing = true;
    _fill = std::make_unique<widgets::TextFill>(this, std::move(text));
    _replacing = false;
    keepText(_fill->text());
    replaced();
    if (_fill->done()) return;
    _fill->hold(_held);
    connect(_fill.get(), &widgets::TextFill::finished, this, [this] {
        keepText(_fill->text());
        emit filled();
    });
}

void SeqEdit::finishFill() {
    if (!filling()) return;
    _fill->finish();
    keepText(_fill->text());
    emit filled();
}

void SeqEdit::holdFill(bool held) {
    _held = held;
    if (_fill) _fill->hold(held);
}

void SeqEdit::keepText(QString text) {
    widgets::TextFill::release(std::exchange(_kept, std::move(text)));
    _keptDocument = document();
    _keptRevision = document()->revision();
}

QString SeqEdit::wholeText() const {
    if (filling()) return _fill->text();
    if (_keptDocument == document() && _keptRevision == document()->revision()) return _kept;
    return toPlainText();
}

QString SeqEdit::get_footer_text() const {
    QStringList parts;
    if (seq_num != 0) {
        parts << QStringLiteral("Sequences: %1").arg(seq_num)
              << QStringLiteral("Lengths: %1 - %2").arg(seq_max).arg(seq_min);
        if (columns > 0) parts << QStringLiteral("Columns: %1").arg(columns);
    }
    parts << warnings;
    return parts.join(QStringLiteral(", "));
}

void SeqEdit::clear() {
    _fill.reset();
    // A large document is released off the thread, not emptied block by block.
    _replacing = true;
    widgets::TextFill::replaceDocument(this);
    _replacing = false;
    keepText(QString());
    clear_meta();
    replaced();
}

void SeqEdit::clear_meta() {
    warnings.clear();
    overflow = false;
    seq_num = seq_min = seq_max = columns = 0;
}

}  // namespace stelvane::tandelo
