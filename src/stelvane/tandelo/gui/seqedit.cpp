// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/seqedit.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/redirect.h"

#include <QFile>
#include <QFontDatabase>
#include <QMutex>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTextDocument>
#include <future>

namespace stelvane::tandelo {

namespace {
const QString kStyle = QStringLiteral(
    "QPlainTextEdit { background-color: palette(Base); border: 1px solid palette(Mid); "
    "border-bottom: "
    "0px; }");

// The engine's streams are the process's own: one count at a time.
QMutex countMutex;

CountLen countQuietly(const QString& path) {
    QMutexLocker lock(&countMutex);
    Engine& counter = engine();
    CountLen count;
    redirect(counter, QStringLiteral("stdout"), QStringLiteral("/dev/null"), QStringLiteral("w"),
             [&](TextStreamPtr) {
                 redirect(counter, QStringLiteral("stderr"), QStringLiteral("/dev/null"),
                          QStringLiteral("a"),
                          [&](TextStreamPtr) { count = counter.countlen(path); });
             });
    return count;
}
}  // namespace

QString readTextPrefix(const QString& path, qsizetype max,
                       const std::function<bool(qint64, qint64)>& more) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // Text files are UTF-8 here, as Qt takes the platform's 8-bit encoding to be.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    bool afterCarriageReturn = false;
    qint64 read = 0;
    // Slices of a few MiB: progress can be told and a stale read given up.
    while (max < 0 || text.size() < max) {
        const QByteArray chunk = file.read(max < 0 ? 4 << 20 : std::min<qint64>(max, 4 << 20));
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
            break;
        }
        read += chunk.size();
        QString piece = decoder.decode(chunk);
        if (afterCarriageReturn && piece.startsWith(QLatin1Char('\n'))) piece.remove(0, 1);
        afterCarriageReturn = piece.endsWith(QLatin1Char('\r'));
        if (piece.contains(QLatin1Char('\r')))
            piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (text.isEmpty())
            text = std::move(piece);
        else
            text += piece;
        if (more && !more(read, file.size())) break;
    }
    if (max >= 0 && text.size() > max) text.truncate(max);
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

Preview SeqEdit::readPreview(const QString& path, qsizetype max, bool withText,
                             const LatestTask::Ticket* ticket) {
    // countlen is a program of its own: it counts while this thread reads. The
    // future is waited for on every path.
    auto counting = std::async(std::launch::async, [path] { return countQuietly(path); });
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
    if (preview.overflow) found << QStringLiteral("file too large: showing top");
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
