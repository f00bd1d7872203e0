// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#include "stelvane/common/widgets/tooldialog.h"

#include "stelvane/common/errors.h"
#include "stelvane/common/resources/resources.h"
#include "stelvane/common/widgets/graphics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <typeinfo>

namespace {

ToolDialog::MessageBoxHook& messageBoxHook() {
    static ToolDialog::MessageBoxHook hook;
    return hook;
}

// The style's box icons are pictures of one size, soft on a scaled screen: the
// box's icon is drawn from a drawing at the screen's pixels instead, in the
// palette's colours. Without the drawing the style's icon stays.
void drawIconSharp(QMessageBox* box) {
    static const std::pair<QMessageBox::Icon, const char*> drawings[] = {
        {QMessageBox::Information, "box-information.svg"},
        {QMessageBox::Question, "box-question.svg"},
        {QMessageBox::Warning, "box-warning.svg"},
        {QMessageBox::Critical, "box-critical.svg"}};
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    if (!label) return;
    for (const auto& [icon, file] : drawings) {
        if (box->icon() != icon) continue;
        const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        const QPalette& palette = box->palette();
        try {
            label->setPixmap(stelvane::widgets::VectorPixmap(
                stelvane::resources::get_common(QStringLiteral("icons/svg/") + QLatin1String(file)),
                QSize(size, size),
                {{QStringLiteral("#000"), palette.color(QPalette::WindowText).name()},
                 {QStringLiteral("#f00"), palette.color(QPalette::Highlight).name()}}));
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

int ToolDialog::msgShowOwned(QMessageBox* box) {
    const QPointer<QMessageBox> guard = box;
    const int result = msgShow(box);
    delete guard.data();
    return result;
}

ToolDialog::ToolDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void ToolDialog::reject() {
    reject(false);
}

void ToolDialog::reject(bool force) {
    if (force) return _reject();
    const std::optional<bool> ask = filterReject();
    if (!ask.has_value()) return _reject();
    if (!*ask) return;
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Are you sure you want to quit?"),
                                QMessageBox::Yes | QMessageBox::No, this);
    const QString warning = quitWarning();
    box->setInformativeText(warning);
    box->setDefaultButton(warning.isEmpty() ? QMessageBox::Yes : QMessageBox::No);
    if (msgShowOwned(box) == QMessageBox::Yes) _reject();
}

void ToolDialog::_reject() {
    onReject();
    QDialog::reject();
}

void ToolDialog::msgCloseAll() {
    for (QObject* child : children()) {
        // Exactly QMessageBox: a subclass without Q_OBJECT has its meta-object.
        auto* box = qobject_cast<QMessageBox*>(child);
        if (!box || typeid(*box) != typeid(QMessageBox)) continue;
        // Rejecting a closed box would rewrite its result and signal again.
        if (box->isVisible()) box->reject();
    }
}

int ToolDialog::msgShow(QMessageBox* dialog) {
    msgCloseAll();
    // A name such as "x<b>y.fa" is a name, not markup.
    dialog->setTextFormat(Qt::PlainText);
    if (auto* info = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        info->setTextFormat(Qt::PlainText);
    drawIconSharp(dialog);
    if (messageBoxHook()) {
        // Queued, so that it runs inside the box's modal loop; skipped when a
        // newer box has closed this one before its turn came.
        QMetaObject::invokeMethod(
            dialog,
            [dialog] {
                const MessageBoxHook hook = messageBoxHook();  // it may replace itself
                if (hook && dialog->isVisible()) hook(dialog);
            },
            Qt::QueuedConnection);
    }
    return dialog->exec();
}

bool ToolDialog::saysWhatToDo(const QString& message) {
    // The system's reasons that end many messages ("No such file or directory",
    // "Read-only file system") start with none of these words.
    static const QRegularExpression request(
        QStringLiteral("(?:^|[.:;!?]\\s+|,\\s+(?:or|and|then)\\s+)(?:try|check|install|save|free|"
                       "set|choose|open|run|use|remove|give|copy|see|close|select|rename|"
                       "convert|make|add|correct|fix|edit|delete|restart|wait|lower|split|"
                       "start|name|enter|paste|reduce|increase|keep|move|change|write|ask)\\b|"
                       "\\bplease\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return message.contains(request);
}

void ToolDialog::fail(const std::exception& exception, const QString& advice) {
    QString message = stelvane::Error::of(exception)->message();
    if (!saysWhatToDo(message))
        message += (message.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                   (advice.isEmpty()
                        ? QStringLiteral("Check the files and settings involved, then try again.")
                        : advice);
    // The box's first line is fixed text, misspelling and all.
    auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(),
                                QStringLiteral("An exception occured:"), QMessageBox::Ok, this);
    box->setInformativeText(message);
    box->setDefaultButton(QMessageBox::Ok);
    msgShowOwned(box);
}

ToolDialog::MessageBoxHook ToolDialog::setMessageBoxHook(MessageBoxHook hook) {
    return std::exchange(messageBoxHook(), std::move(hook));
}

MessageBoxResponder::MessageBoxResponder(QMessageBox::StandardButton button)
    : MessageBoxResponder([button](QMessageBox* box) {
          if (QAbstractButton* answer = box->button(button))
              answer->click();
          else
              box->reject();
      }) {}

MessageBoxResponder::MessageBoxResponder(std::function<void(QMessageBox*)> respond) {
    previous_ =
        ToolDialog::setMessageBoxHook([this, respond = std::move(respond)](QMessageBox* box) {
            texts_ << box->text();
            respond(box);
        });
}

MessageBoxResponder::~MessageBoxResponder() {
    ToolDialog::setMessageBoxHook(std::move(previous_));
}
