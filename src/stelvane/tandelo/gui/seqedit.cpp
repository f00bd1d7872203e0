#include "stelvane/tandelo/gui/seqedit.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/engine.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringDecoder>
#include <future>

namespace stelvane::tandelo {

namespace {
const QString kStyle = QStringLiteral(
    "QTextEdit { background-color: palette(Base); border: 1px solid palette(Mid); border-bottom: "
    "0px; }");
}

QString readTextPrefix(const QString& path, qsizetype max) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // Text files are UTF-8 here, as Qt takes the platform's 8-bit encoding to be.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    bool afterCarriageReturn = false;
    // A character takes at least one byte: the first read of `max` bytes is
    // usually all it takes; a huge file is never read whole.
    qint64 want = max < 0 ? std::max<qint64>(file.size(), 1 << 20) : max;
    while (max < 0 || text.size() < max) {
        const QByteArray chunk = file.read(want);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
            break;
        }
        want = 1 << 20;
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
    }
    if (max >= 0 && text.size() > max) text.truncate(max);
    return text;
}

SeqEdit::SeqEdit(QWidget* parent) : QTextEdit(parent) {}

void SeqEdit::setUpSequenceView(const QString& placeholder) {
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(false);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    document()->setDocumentMargin(6);
    setPlaceholderText(placeholder);
    setStyleSheet(kStyle);
}

void SeqEdit::previewPath(const QString& path, qsizetype max, bool update) {
    clear_meta();
    QStringList found;
    // countlen is a program of its own: it counts while this thread reads. Nothing
    // else uses the engine meanwhile, and the future is waited for on every path.
    auto counting = std::async(std::launch::async, [path] {
        Engine& counter = engine();
        CountLen count;
        redirect(counter, QStringLiteral("stdout"), QStringLiteral("/dev/null"),
                 QStringLiteral("w"), [&](TextStreamPtr) {
                     redirect(counter, QStringLiteral("stderr"), QStringLiteral("/dev/null"),
                              QStringLiteral("a"),
                              [&](TextStreamPtr) { count = counter.countlen(path); });
                 });
        return count;
    });
    QString text = readTextPrefix(path, max);
    const bool cut = max > 0 && text.size() >= max;
    const CountLen count = counting.get();
    if (count.sequences == 0) {
        found << QStringLiteral("No sequences found");
    } else {
        seq_num = count.sequences;
        seq_min = count.shortest;
        seq_max = count.longest;
    }
    if (cut) found << QStringLiteral("file too large: showing top");
    if (update) setPlainText(std::exchange(text, QString()));
    warnings = found;
    overflow = cut;
}

QString SeqEdit::get_footer_text() const {
    QStringList parts;
    if (seq_num != 0) {
        parts << QStringLiteral("Sequences: %1").arg(seq_num)
              << QStringLiteral("Lengths: %1 - %2").arg(seq_max).arg(seq_min);
    }
    parts << warnings;
    return parts.join(QStringLiteral(", "));
}

void SeqEdit::clear() {
    QTextEdit::clear();
    clear_meta();
}

void SeqEdit::clear_meta() {
    warnings.clear();
    overflow = false;
    seq_num = seq_min = seq_max = 0;
}

}  // namespace stelvane::tandelo
