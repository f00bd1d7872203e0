// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Find next in both sequence views: searched on the pool over each view's
// whole text, so a long text holds nothing up; the selections follow.
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/widgets/alignmentpane.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/tandelo/gui/texteditinput.h"

#include <QTextCursor>

namespace stelvane::tandelo {

namespace {

// From `from` on, else once more from the top; -1 when nowhere.
qsizetype findWrapping(const QString& text, const QString& needle, qsizetype from) {
    const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
    return at >= 0 ? at : text.indexOf(needle, 0, Qt::CaseInsensitive);
}

}  // namespace

void Main::handleFindNext() {
    const QString needle = searchWidget->text();
    const QList<SeqEdit*> views{textInput, textOutput};
    if (needle.isEmpty()) {
        _search.cancel();
        for (SeqEdit* view : views) view->moveCursor(QTextCursor::Start);
        return;
    }
    // The alignment view finds motifs across gaps on a thread of its own.
    if (outputPane->showsAlignment()) outputPane->view()->findNext(needle);
    QList<QString> texts;
    QList<qsizetype> starts;
    QList<const QTextDocument*> documents;
    for (SeqEdit* view : views) {
        texts << view->wholeText();
        starts << view->textCursor().selectionEnd();
        documents << view->document();
    }
    _search.start<QList<qsizetype>>(
        [texts, starts, needle](const LatestTask::Ticket&) {
            QList<qsizetype> found;
            for (qsizetype i = 0; i < texts.size(); ++i)
                found << findWrapping(texts[i], needle, starts[i]);
            return found;
        },
        [this, needle, views, documents](QList<qsizetype> found) {
            // A view whose text was replaced meanwhile keeps its place.
            for (qsizetype i = 0; i < found.size(); ++i)
                if (documents[i] != views[i]->document()) found[i] = -2;
            applyFind(needle, found);
        },
        [](std::exception_ptr) {});
}

void Main::applyFind(const QString& needle, const QList<qsizetype>& found) {
    const QList<SeqEdit*> views{textInput, textOutput};
    const auto select = [](SeqEdit* view, qsizetype at, qsizetype length) {
        QTextCursor cursor(view->document());
        cursor.setPosition(at);
        cursor.setPosition(at + length, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    };
    for (qsizetype i = 0; i < views.size(); ++i) {
        SeqEdit* view = views[i];
        const qsizetype at = found[i];
        if (at == -2) continue;
        if (at < 0) {
            view->moveCursor(QTextCursor::Start);
            continue;
        }
        if (view->filling() && at + needle.size() >= view->document()->characterCount()) {
            // Past what is in the view yet: selected once the rest is in.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(view, &SeqEdit::filled, this, [=, length = needle.size()] {
                disconnect(*once);
                select(view, at, length);
            });
            continue;
        }
        select(view, at, needle.size());
    }
    emit findApplied();
}

}  // namespace stelvane::tandelo
