// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A titled pane with an optional flag beside the title and a footer line, and
// the shaded strip that sits under a tool's header.
//
//   auto* pane = new Panel(this);
//   pane->setTitle("‣ Input");
//   pane->setFooter("-");
//   pane->body->addWidget(editor);
//   pane->setFlag("EDITED");   // std::nullopt hides the flag again

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;
class QVBoxLayout;

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class Panel : public QWidget {
    Q_OBJECT

public:
    explicit Panel(QWidget* parent);

    // Each reads what was last written, or no value before the first write,
    // whatever the labels show; direct writes to the labels do not count.
    std::optional<QString> title() const { return _title; }
    void setTitle(const std::optional<QString>& title);
    std::optional<QString> flag() const { return _flag; }
    // A text, even an empty one, shows the flag; no value hides it.
    void setFlag(const std::optional<QString>& flag);
    std::optional<QString> flagTip() const { return _flagTip; }
    void setFlagTip(const std::optional<QString>& flagTip);
    std::optional<QString> footer() const { return _footer; }
    // The empty text (or no value) hides the footer label.
    void setFooter(const std::optional<QString>& footer);

    QLabel* labelTitle;
    QLabel* labelFlag;
    QLabel* labelFoot;
    QVBoxLayout* body;

private:
    std::optional<QString> _title;
    std::optional<QString> _flag;
    std::optional<QString> _flagTip;
    std::optional<QString> _footer;
};

// A strip in the Midlight colour with a line above and below; the rule also
// reaches labels placed in it (a QLabel is a QFrame) unless they override it.
class Subheader : public QFrame {
    Q_OBJECT

public:
    explicit Subheader(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};

namespace stelvane::widgets {
using ::Panel;
using ::Subheader;
}  // namespace stelvane::widgets
