// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Find next in both sequence views: searched on the pool over each view's
// whole text, so a long text holds nothing up; the selections follow. A
// motif matches across a record's line ends, and in the result across its
// gaps too; a view without a match keeps its place, and its pane says so.
#include "stelvane/tandelo/gui/findpart.h"

#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/errors.h"
#include "stelvane/common/widgets/panelnote.h"
#include "stelvane/common/widgets/searchwidget.h"
#include "stelvane/tandelo/gui/seqedit.h"

#include <QAction>
#include <QTextCursor>

namespace stelvane::tandelo {

FindPart::FindPart(QWidget* fieldParent)
    : QObject(fieldParent), field_(new SearchWidget(fieldParent)) {
    field_->setStatusTip(
        QStringLiteral("Find names and sequences in both views; Return finds the next"));
}

QWidget* FindPart::field() const {
    return field_;
}

void FindPart::watch(Side input, Side output, AlignmentPane* alignment) {
    input_ = input;
    output_ = output;
    alignment_ = alignment;
    inputNote_ = new PanelNote(input.pane);
    outputNote_ = new PanelNote(output.pane);
    // A note speaks of the search text it was shown for.
    connect(field_, &QLineEdit::textChanged, this, [this] {
        for (PanelNote* note : {inputNote_, outputNote_}) note->withdraw();
    });
}

void FindPart::setActions(QAction* find, QAction* findNext) {
    field_->setSearchAction(findNext);
    field_->setToolTip(find->toolTip());
}

void FindPart::focus() {
    field_->setFocus();
    field_->selectAll();
}

void FindPart::forget() {
    search_.cancel();
    for (PanelNote* note : {inputNote_, outputNote_}) note->withdraw();
}

void FindPart::findNext() {
    const QString needle = field_->text();
    const QList<SeqEdit*> views{input_.view, output_.view};
    if (needle.isEmpty()) {
        search_.cancel();
        for (SeqEdit* view : views) view->moveCursor(QTextCursor::Start);
        return;
    }
    // The alignment view finds motifs across gaps on a thread of its own, and
    // answers for the output pane while it shows.
    if (alignment_->showsAlignment()) {
        AlignmentView* view = alignment_->view();
        auto once = std::make_shared<QMetaObject::Connection>();
        *once =
            connect(view, &AlignmentView::searchFinished, this, [this, once, needle](bool found) {
                disconnect(*once);
                if (alignment_->showsAlignment()) noteFound(outputNote_, needle, found);
            });
        view->findNext(needle);
    }
    QList<QString> texts;
    QList<qsizetype> starts;
    QList<const QTextDocument*> documents;
    for (SeqEdit* view : views) {
        texts << view->wholeText();
        starts << view->textCursor().selectionEnd();
        documents << view->document();
    }
    search_.start<QList<std::optional<TextMatch>>>(
        [texts, starts, needle](const LatestTask::Ticket& ticket) {
            QList<std::optional<TextMatch>> found;
            const std::function<bool()> stale = [&ticket] { return ticket.stale(); };
            for (qsizetype i = 0; i < texts.size(); ++i) {
                // An empty view has nothing to say.
                if (texts[i].isEmpty())
                    found << std::nullopt;
                else
                    found << findInFasta(texts[i], needle, starts[i],
                                         i == 0 ? FastaGaps::Letters : FastaGaps::Skipped, stale);
            }
            return found;
        },
        [this, needle, views, documents](QList<std::optional<TextMatch>> found) {
            // A view whose text was replaced meanwhile keeps its place.
            for (qsizetype i = 0; i < found.size(); ++i)
                if (documents[i] != views[i]->document()) found[i] = std::nullopt;
            apply(needle, found);
        },
        [](std::exception_ptr) {});
}

void FindPart::apply(const QString& needle, const QList<std::optional<TextMatch>>& found) {
    const QList<SeqEdit*> views{input_.view, output_.view};
    const auto select = [](SeqEdit* view, TextMatch match) {
        QTextCursor cursor(view->document());
        cursor.setPosition(match.first);
        cursor.setPosition(match.end, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    };
    for (qsizetype i = 0; i < views.size(); ++i) {
        SeqEdit* view = views[i];
        if (!found[i]) continue;
        const TextMatch match = *found[i];
        if (view == input_.view || !alignment_->showsAlignment())
            noteFound(view == input_.view ? inputNote_ : outputNote_, needle, bool(match));
        if (!match) continue;
        if (view->filling() && match.end >= view->document()->characterCount()) {
            // Past what is in the view yet: selected once the rest is in.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(view, &SeqEdit::filled, this, [=] {
                disconnect(*once);
                select(view, match);
            });
            continue;
        }
        select(view, match);
    }
    emit applied();
}

void FindPart::noteFound(PanelNote* note, const QString& needle, bool found) {
    if (found)
        note->withdraw();
    else if (needle == field_->text())
        note->show(QStringLiteral("No match for ") + quoted(needle));
}

}  // namespace stelvane::tandelo
