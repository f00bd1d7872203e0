// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/tandelo/gui/main.h"

#include "stelvane/common/machine/taggedtransition.h"
#include "stelvane/common/resources/resources.h"
#ifdef TANDELO_HAVE_DBUS
#include "stelvane/tandelo/gui/desktopsignals.h"
#include "stelvane/tandelo/gui/runpart.h"
#endif

#include <QIcon>
#include <QScreen>
#include <QStateMachine>

namespace stelvane::tandelo {

namespace {
// The front end's data files, found in the installed layout only once declared.
const resources::Package package(QStringLiteral("stelvane.tandelo.gui"));
}  // namespace

Main::Main(QWidget* parent, StartHook init)
    : ToolDialog(parent), runs_(new RunPart(this)), document_(new DocumentPart(this)) {
    // An unreadable icon file leaves the window without an icon, not with a broken one.
    const QIcon icon(resources::get_local(package, QStringLiteral("logos/mafft.ico")));
    setWindowIcon(icon.availableSizes().isEmpty() ? QIcon() : icon);
    setWindowTitle(title);
    resize(960, 540);
    skin();
    draw();
    act();
    cog();
#ifdef TANDELO_HAVE_DBUS
    // Before the machine starts: its outcome boxes wait for the user, the desktop should not.
    new DesktopSignals(this, panes_->runProgress(), runs_);
#endif
    // Queued: the hook's events are then handled while it runs, as a user's would be,
    // not held back behind the machine's start. Unsaved edits are offered first.
    connect(
        machine, &QStateMachine::started, this,
        [this, init] {
            offerRecovery();
            if (init) init(this);
        },
        Qt::QueuedConnection);
}

Main::~Main() {
    document_->stopReading();
    if (!keepRecovery_) edits_->drop();
    // The child first, then the machine: the views it would react to go with the window.
    runs_->dropChild();
    delete machine;
    machine = nullptr;
}

void Main::showEvent(QShowEvent* event) {
    // Never larger than the screen's free area, whatever the scale factor makes of 960x540.
    if (const QScreen* where = screen()) {
        const QSize room = where->availableGeometry().size();
        if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
    }
    ToolDialog::showEvent(event);
}

QString Main::get_icon(const QString& fileName) {
    return resources::get_common(QStringLiteral("icons/svg/") + fileName);
}

QString Main::file() const {
    return document_->file();
}

void Main::setFile(const QString& path) {
    document_->setFile(path);
}

void Main::postAction(Action action, const QVariantList& args, const QVariantMap& kwargs) {
    emit actionSignal(action, args, kwargs);
}

TaggedTransition* Main::taggedTransition(Action action) {
    return new TaggedTransition(this, &Main::actionSignal, QVariant::fromValue(action));
}

}  // namespace stelvane::tandelo
