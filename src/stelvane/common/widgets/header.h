// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A header bar for the top of a tool window that switches between the tool's
// texts and those of the task at hand, beside a toolbar of large
// text-under-icon buttons and the project's logo (HeaderOld is the simpler bar).
//
//   auto* bar = new Header;
//   bar->setTool("Tool", "Citation", "What it does");
//   bar->showTask({.title = "Step 1", .description = "Pick a file"});

#include <QFrame>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QToolBar>
#include <optional>

class QLabel;
class ScalingImage;

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.

// The texts of a Header: a tool set (tool, citation, description) and a task
// set (task, description); the description label serves both.
class _HeaderLabels : public QWidget {
    Q_OBJECT

public:
    explicit _HeaderLabels(QWidget* parent = nullptr);

    QLabel* tool;
    QLabel* citation;
    QLabel* task;
    QLabel* description;
};

class _HeaderToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit _HeaderToolBar(QWidget* parent = nullptr);

    // The size, policy, button style and style sheet of every header toolbar.
    static void setUp(QToolBar* toolbar);
};

// A newer bar that switches between the tool's texts and those of a task.
class Header : public QFrame {
    Q_OBJECT

public:
    // Texts left out (no value) keep what was stored before.
    struct ToolTexts {
        std::optional<QString> title = std::nullopt;
        std::optional<QString> citation = std::nullopt;
        std::optional<QString> description = std::nullopt;
    };
    struct TaskTexts {
        std::optional<QString> title = std::nullopt;
        std::optional<QString> description = std::nullopt;
    };

    explicit Header(QWidget* parent = nullptr);

    // showTool with the three texts, then updateLabelWidth.
    void setTool(const QString& title, const QString& citation, const QString& description);
    void showTool(const ToolTexts& texts);
    void showTool();  // the stored tool texts
    void showTask(const TaskTexts& texts);
    void showTask();  // the stored task texts
    // Raises the minimum width of the labels to their preferred width, so that
    // switching to shorter texts does not shrink the bar; never lowers it.
    void updateLabelWidth();

    QPixmap logoTool() const { return _logoTool; }
    void setLogoTool(const QPixmap& logo);  // shown at its own size
    QPixmap logoProject() const;
    void setLogoProject(const QPixmap& logo);

    QLabel* widgetLogoTool;
    _HeaderLabels* labels;
    _HeaderToolBar* toolbar;
    QWidget* widget;
    ScalingImage* widgetLogoProject;
    // Stored texts under "title", "citation", "description" (tool) and
    // "title", "description" (task); empty at first.
    QMap<QString, QString> dictTool;
    QMap<QString, QString> dictTask;

private:
    QPixmap _logoTool;
};

namespace stelvane::widgets {
using ::_HeaderLabels;
using ::_HeaderToolBar;
using ::Header;
}  // namespace stelvane::widgets
