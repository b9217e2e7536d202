#pragma once

#include "core/platform/PagedPrinting.h"
#include "core/platform/PrintTarget.h"

namespace Orvo::Ui {

/// The installed printers as Qt's print support sees them: a printer is there when any is
/// installed, and a job goes to the default one (the first installed when none is default),
/// after the platform's print dialog when the command asks for it; paged printouts choose
/// their pages and copies in that dialog.
class QtPrintTarget final : public Platform::PrintTarget, public Platform::PagedPrinting {
public:
    using PrintTarget::PrintTarget;

    bool hasPrinter() const override;
    std::unique_ptr<Platform::PrintJob> printerJob(const QString &title, Dialog dialog,
                                                   QString &error) override;
    std::unique_ptr<PagedJobs> printerPages(const QString &title, int pageCount, QString &error) override;
};

} // namespace Orvo::Ui
