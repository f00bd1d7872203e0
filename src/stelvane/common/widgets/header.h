// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The header bar the desktop front end shows: the tool's logo, a description
// with a citation under it, a toolbar of large text-under-icon buttons and the
// project's logo, with thin separators between the parts.
//
//   auto* header = new Header;
//   header->setLogoTool(VectorPixmap(logoPath, QSize(), colormap));
//   header->setDescription("Multiple sequence alignment");
//   header->toolbar->addAction(openAction);

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QToolBar>
#include <optional>

class QLabel;
class ScalingImage;

// Kit widgets live outside any namespace: style sheets select them by the
// class name that the meta-object system records, which would carry one.
class Header : public QFrame {
    Q_OBJECT

public:
    explicit Header(QWidget* parent = nullptr);

    // Read what was last written (no value, or a null pixmap, before that).
    std::optional<QString> description() const { return _description; }
    void setDescription(const std::optional<QString>& description);
    std::optional<QString> citation() const { return _citation; }
    void setCitation(const std::optional<QString>& citation);
    QPixmap logoTool() const { return _logoTool; }
    void setLogoTool(const QPixmap& logo);  // shown at its own size
    QPixmap logoProject() const;
    void setLogoProject(const QPixmap& logo);

    QLabel* labelLogoTool;
    QLabel* labelDescription;
    QLabel* labelCitation;
    QToolBar* toolbar;
    ScalingImage* labelLogoProject;

private:
    std::optional<QString> _description;
    std::optional<QString> _citation;
    QPixmap _logoTool;
};

namespace stelvane::widgets {
using ::Header;
}
