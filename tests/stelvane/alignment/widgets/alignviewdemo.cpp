// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
// Shows an alignment in the pane as the window will, for screenshots:
//
//   alignviewdemo FILE [residues|identity|none] [ZOOM] [MOTIF]
//
// The model is read on a worker thread, as a window reads it.
#include "stelvane/alignment/widgets/alignmentpane.h"
#include "stelvane/common/threading/workerthread.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QVBoxLayout>
#include <cstdio>

using namespace stelvane;

// Lays an alignment pane above a footer label, reads the file in a worker and hands the finished
// model to the pane. The demo settings are stored before the pane is built with their keys. The
// worker starts last, once its done signal has a receiver, and the footer then goes from the
// reading notice to the row count.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: alignviewdemo FILE [residues|identity|none] [ZOOM] [MOTIF]\n");
        return 2;
    }
    QCoreApplication::setOrganizationName("tandelo-demo");
    QSettings().setValue("demo/scheme", args.value(1, "residues"));
    QSettings().setValue("demo/view", true);
    QWidget window;
    auto* pane = new AlignmentPane(new QPlainTextEdit, {"demo/view", "demo/scheme"});
    auto* footer = new QLabel(QStringLiteral("Reading %1").arg(args[0]));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(pane, 1);
    layout->addWidget(footer);
    QObject::connect(pane->view(), &AlignmentView::cellDescribed, footer, &QLabel::setText);
    // Arguments go by position, so a zoom needs a scheme before it; text that is no number reaches
    // setZoom as 0.
    if (args.size() > 2) pane->view()->setZoom(args[2].toInt());
    WorkerThread load([path = args[0]](const QVariantList&, const QVariantMap&) {
        return QVariant::fromValue(AlignmentModelPtr(AlignmentModel::fromFile(path)));
    });
    // With pane as context and a queued connection, the lambda runs in the pane's thread from the
    // event loop, where widgets may be touched. Its references stay valid because main's locals
    // outlive exec.
    QObject::connect(
        &load, &WorkerThread::done, pane,
        [&](const QVariant& model) {
            pane->setModel(model.value<AlignmentModelPtr>());
            footer->setText(QStringLiteral("%1 sequences").arg(pane->view()->model()->rowCount()));
            if (args.size() > 3) pane->view()->findNext(args[3]);
        },
        Qt::QueuedConnection);
    window.resize(1260, 780);
    window.show();
    load.start();
    return app.exec();
}
