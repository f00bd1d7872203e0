#include "stelvane/common/widgets/filedialogs.h"

#include <QFileDialog>

namespace stelvane::widgets {

namespace {
FileDialogHook& hook() {
    static FileDialogHook current;
    return current;
}
}  // namespace

QString askFileName(const FileRequest& request) {
    if (hook()) return hook()(request);
    if (request.kind == FileRequest::Save)
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory,
                                            request.filter);
    return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory,
                                        request.filter);
}

FileDialogHook setFileDialogHook(FileDialogHook replacement) {
    return std::exchange(hook(), std::move(replacement));
}

}  // namespace stelvane::widgets
