#include "stelvane/tandelo/gui/seqedit.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/io/redirect.h"
#include "stelvane/tandelo/core/engine.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringDecoder>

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
    QStringDecoder decoder(QStringDecoder::System);
    QString text;
    bool afterCarriageReturn = false;
    // Read in pieces and stop at the limit: a huge file is never read whole.
    while (max < 0 || text.size() < max) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
            break;
        }
        QString piece = decoder.decode(chunk);
        if (afterCarriageReturn && piece.startsWith(QLatin1Char('\n'))) piece.remove(0, 1);
        afterCarriageReturn = piece.endsWith(QLatin1Char('\r'));
        piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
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
    QString text = readTextPrefix(path, max);
    const bool cut = max > 0 && text.size() >= max;
    Engine& counter = engine();
    CountLen count;
    redirect(counter, QStringLiteral("stdout"), QStringLiteral("/dev/null"), QStringLiteral("w"),
             [&](TextStreamPtr) {
                 redirect(counter, QStringLiteral("stderr"), QStringLiteral("/dev/null"),
                          QStringLiteral("a"),
                          [&](TextStreamPtr) { count = counter.countlen(path); });
             });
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
