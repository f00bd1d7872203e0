#include "stelvane/tandelo/gui/texteditinput.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace stelvane::tandelo {

TextEditInput::TextEditInput(InputWindow* main, QWidget* parent) : SeqEdit(parent), main(main) {
    setUpSequenceView(QStringList{QString(),
                                  QStringLiteral("  Please enter the sequences in fasta format:"),
                                  QString(), QStringLiteral("    - Open a file, or"), QString(),
                                  QStringLiteral("    - Drag and drop a file, or"), QString(),
                                  QStringLiteral("    - Paste plain text"), QString(),
                                  QStringLiteral("  Then select a strategy and click on \"Run\".")}
                          .join(QLatin1Char('\n')));
    setAcceptDrops(true);
    connect(this, &QTextEdit::textChanged, this, &TextEditInput::handleInputChange);
}

void TextEditInput::handleInputChange() {
    if (document()->isEmpty()) {
        main->postAction(Action::Empty);
        notifyOnNextUpdate = true;
    } else if (notifyOnNextUpdate) {
        main->setFile(QString());
        main->postAction(Action::Update);
        notifyOnNextUpdate = false;
    }
}

bool TextEditInput::canInsertFromMimeData(const QMimeData* source) const {
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        return urls.size() == 1 && !urls.first().toLocalFile().isEmpty();
    }
    return source->hasText();
}

void TextEditInput::dropEvent(QDropEvent* event) {
    // A read-only editor (a run in progress) takes nothing, whatever reached it.
    const QMimeData* data = event->mimeData();
    if (isReadOnly() || !data) {
        event->ignore();
        return;
    }
    if (data->hasUrls()) {
        event->acceptProposedAction();
        main->handleOpen(data->urls().first().toLocalFile());
    } else if (data->hasText()) {
        event->acceptProposedAction();
        insertFromMimeData(data);  // at the cursor, not where the drop landed
    }
}

TextEditOutput::TextEditOutput(QWidget* parent) : SeqEdit(parent) {
    setUpSequenceView(QStringLiteral("\n  Aligned sequences will be displayed here.\n\n"));
    setReadOnly(true);
}

}  // namespace stelvane::tandelo
