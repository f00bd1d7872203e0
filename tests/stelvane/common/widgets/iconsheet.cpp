// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Looks at the kit's drawings the way the window shows them; not a test.
//
//   iconsheet sheet shot.png               toolbar icons, Normal and Disabled, as a
//                                          screenshot of a real window (run under xvfb-run)
//   iconsheet render in.svg out.png 32 "#000" "#454241" ...   one recoloured PNG
#include "stelvane/common/resources/resources.h"
#include "stelvane/common/widgets/graphics.h"
#include "stelvane/common/widgets/layouts.h"
#include "stelvane/common/widgets/searchwidget.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>

using namespace stelvane;
using namespace stelvane::widgets;

namespace {

// The window's scheme.
const ColorMap normal = {{"#000", "#454241"}, {"#f00", "#ee4e5f"}};
// Has the same keys as the normal map, so one drawing serves both icon modes and only the values
// differ.
const ColorMap disabled = {{"#000", "#abaaa8"}, {"#f00", "#eb6a4a"}};
const ColorMap logo = {{"#000", "#454241"}, {"#f00", "#ee4e5f"}, {"#f88", "#eb9597"}};
// Keys are matched as plain text, so "#ff0000" finds that spelling alone and would not touch a
// "#f00" as the other maps do.
const ColorMap light = {{"#000", "#8b8d8a"}, {"#ff0000", "#ee4e5f"}, {"#ffa500", "#eb9597"}};

// Each icon carries both maps, and the enabled state of its action decides which one is painted.
// The two toolbars on the sheet therefore differ in that flag alone.
QToolBar* toolbar(bool enabled, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char* name : {"open", "save", "run", "stop", "export", "arrow-right"}) {
        const QString path = resources::get_common(QString("icons/svg/%1.svg").arg(name));
        QAction* action =
            bar->addAction(VectorIcon(path, {{QIcon::Normal, normal}, {QIcon::Disabled, disabled}}),
                           QString::fromLatin1(name));
        action->setEnabled(enabled);
    }
    return bar;
}

// A size of 0 passes an invalid QSize, which keeps the drawing's own size. The label has no parent
// yet; the caller has to put it into a layout, which gives it one.
QLabel* pixmapLabel(const QString& path, int size, const ColorMap& colormap) {
    auto* label = new QLabel;
    label->setPixmap(VectorPixmap(path, size ? QSize(size, size) : QSize(), colormap));
    return label;
}

int sheet(const QString& out) {
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor("#f3f2f0"));
    window.setPalette(palette);
    auto* grid = new QGridLayout(&window);
    grid->addWidget(new QLabel("Normal"), 0, 0);
    grid->addWidget(toolbar(true, &window), 0, 1, 1, 4);
    grid->addWidget(new QLabel("Disabled"), 1, 0);
    grid->addWidget(toolbar(false, &window), 1, 1, 1, 4);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 2, 0, 1, 5);
    grid->addWidget(new QLabel("16 px"), 3, 0);
    auto* small = new QHBoxLayout;
    for (const char* name : {"open", "save", "run", "stop", "export", "arrow-right"}) {
        const QString path = resources::get_common(QString("icons/svg/%1.svg").arg(name));
        small->addWidget(pixmapLabel(path, 16, normal));
        small->addWidget(pixmapLabel(path, 16, disabled));
    }
    small->addWidget(pixmapLabel(resources::get_common("icons/svg/search.svg"), 16, light));
    small->addStretch();
    // The labels went into this row before it belonged to a window. Adding it to the grid makes
    // them children of the window, which then deletes them.
    grid->addLayout(small, 3, 1, 1, 4);
    grid->addWidget(new QLabel("Logos"), 4, 0);
    grid->addWidget(pixmapLabel(resources::get("stelvane.tandelo.gui", "logos/mafft.svg"), 0, logo),
                    4, 1);
    auto* project = new QLabel;
    project->setPixmap(QPixmap(resources::get("logos/stelvane-micrologo.png")));
    grid->addWidget(project, 4, 2);
    auto* project64 = new QLabel;
    project64->setPixmap(QPixmap(resources::get("logos/stelvane-logo-64px.png")));
    grid->addWidget(project64, 4, 3);
    auto* search = new SearchWidget("search text");
    // The action is a child of the search field and so lives as long as the field that uses it.
    auto* find = new QAction(
        VectorIcon(resources::get_common("icons/svg/search.svg"), {{QIcon::Normal, light}}),
        "Find next", search);
    search->setSearchAction(find);
    grid->addWidget(search, 5, 1, 1, 2);
    window.setWindowIcon(QIcon(resources::get("stelvane.tandelo.gui", "logos/mafft.ico")));
    window.show();
    // grabWindow copies what is on the screen, not what the widget would paint, so the window must
    // be up and drawn first; the delay leaves the event loop time for that. window and out are
    // captured by reference and outlive the call, since sheet does not return before exec does.
    QTimer::singleShot(500, [&] {
        window.screen()->grabWindow(window.winId()).save(out);
        QApplication::quit();
    });
    return QApplication::exec();
}

// The arguments are source, target, size and then key and value pairs. main lets this run only
// with at least source and target. If the size is left out, value(2) gives an empty string, toInt
// gives 0, and the drawing keeps its own size.
int render(const QStringList& args) {
    const int size = args.value(2).toInt();
    ColorMap colormap;
    // A key without a value at the end is dropped. With five arguments, i = 3 takes one pair and i
    // = 5 ends the loop; with six, i = 5 fails 6 < 6 and the lone sixth is skipped.
    for (int i = 3; i + 1 < args.size(); i += 2) colormap.append({args[i], args[i + 1]});
    const VectorPixmap pixmap(args[0], size ? QSize(size, size) : QSize(), colormap);
    return pixmap.save(args[1]) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Constructed before sheet looks up files under the same package name, and static so that it
    // lasts until the program ends.
    static const resources::Package gui("stelvane.tandelo.gui");
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "sheet") return sheet(args[1]);
    if (args.size() >= 3 && args[0] == "render") return render(args.mid(1));
    std::fputs("usage: iconsheet sheet out.png | render in.svg out.png size [key value]...\n",
               stderr);
    // Differs from the 1 that render returns when saving fails, so a script can tell wrong usage
    // from a failed write.
    return 2;
}
