// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/texteditinput.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace stelvane::tandelo {

namespace {
// Above this a paste goes in slice by slice instead of in one long insertion.
constexpr qsizetype kLargePaste = 1 << 20;
}  // namespace

TextEditInput::TextEditInput(InputWindow* main, QWidget* parent) : SeqEdit(parent), main(main) {
    setUpSequenceView(QStringList{QString(),
                                  QStringLiteral("  Please enter the sequences in fasta format:"),
                                  QString(), QStringLiteral("    - Open a file, or"), QString(),
                                  QStringLiteral("    - Drag and drop a file, or"), QString(),
                                  QStringLiteral("    - Paste plain text"), QString(),
                                  QStringLiteral("  Then select a strategy and click on \"Run\".")}
                          .join(QLatin1Char('\n')));
    setAcceptDrops(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TextEditInput::handleInputChange);
}

void TextEditInput::handleInputChange() {
    // A preview going in is one change, told once it has replaced the text.
    if (!ownChange()) notifyChange();
}

void TextEditInput::replaced() {
    setViewOnly(_locked || overflow);
    notifyChange();
}

void TextEditInput::notifyChange() {
    if (document()->isEmpty()) {
        main->postAction(Action::Empty);
        notifyOnNextUpdate = true;
    } else if (notifyOnNextUpdate) {
        main->setFile(QString());
        main->postAction(Action::Update);
        notifyOnNextUpdate = false;
    }
}

void TextEditInput::setLocked(bool locked) {
    _locked = locked;
    setViewOnly(_locked || overflow);
}

bool TextEditInput::canInsertFromMimeData(const QMimeData* source) const {
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        return urls.size() == 1 && !urls.first().toLocalFile().isEmpty();
    }
    return source->hasText();
}

void TextEditInput::insertFromMimeData(const QMimeData* source) {
    finishFill();  // an edit applies to the whole text
    const QString text = source->hasText() ? source->text() : QString();
    if (text.size() < kLargePaste) {
        SeqEdit::insertFromMimeData(source);
        return;
    }
    QString whole = wholeText();
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart(), end = cursor.selectionEnd();
    // Into an empty editor, or over all of it, the pasted text is shared, not copied:
    // a copy of tens of MiB would hold the window up.
    if (start == 0 && end >= whole.size())
        whole = text;
    else
        whole.replace(start, end - start, text);
    clear_meta();
    fillWith(std::move(whole));
}

void TextEditInput::keyPressEvent(QKeyEvent* event) {
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (!_locked && overflow && erase) {
        clear();
        return;
    }
    if (!isReadOnly() && !event->text().isEmpty()) finishFill();
    SeqEdit::keyPressEvent(event);
}

void TextEditInput::dropEvent(QDropEvent* event) {
    // A read-only editor (a run in progress) takes nothing, whatever reached it.
    const QMimeData* data = event->mimeData();
    if (_locked || !data) {
        event->ignore();
        return;
    }
    if (data->hasUrls()) {
        event->acceptProposedAction();
        // Opened once the drop is over: the open shows boxes and runs loops of its own.
        QTimer::singleShot(
            0, this, [this, path = data->urls().first().toLocalFile()] { main->handleOpen(path); });
    } else if (data->hasText() && !isReadOnly()) {
        event->acceptProposedAction();
        insertFromMimeData(data);  // at the cursor, not where the drop landed
    } else {
        event->ignore();
    }
}

TextEditOutput::TextEditOutput(QWidget* parent) : SeqEdit(parent) {
    setUpSequenceView(QStringLiteral("\n  Aligned sequences will be displayed here.\n\n"));
    setViewOnly(true);
}

}  // namespace stelvane::tandelo
