#include "support/FakePrintTarget.h"

namespace Orvo::Test {

FakePrintTarget::FakePrintTarget(const QString &programFolder, bool present, QString output)
    : PrintTarget(programFolder), printerPresent(present), printerOutput(std::move(output))
{
}

std::unique_ptr<Platform::PrintJob> FakePrintTarget::printerJob(const QString &title, Dialog dialog,
                                                                QString &error)
{
    if (dialog == Dialog::Ask) {
        ++dialogsShown;
        if (cancelDialog)
            return nullptr;
    }
    if (!printerPresent) {
        error = QStringLiteral("Cannot print: no printer is installed.");
        return nullptr;
    }
    jobTitles << title;
    return pdfJob(printerOutput, title, error);
}

namespace {

class FakePagedJobs final : public Platform::PrintTarget::PagedJobs {
public:
    FakePagedJobs(FakePrintTarget &target, QString title, Platform::PrintTarget::PageChoice choice)
        : m_target(target), m_title(std::move(title)), m_choice(choice)
    {
    }
    Platform::PrintTarget::PageChoice choice() const override { return m_choice; }
    std::unique_ptr<Platform::PrintJob> nextJob(QString &error) override
    {
        QString file = m_target.printerOutput;
        if (file.endsWith(QLatin1String(".pdf")))
            file.chop(4);
        file += QStringLiteral("-%1.pdf").arg(m_target.pagedJobFiles.size() + 1);
        m_target.pagedJobFiles << file;
        m_target.jobTitles << m_title;
        return Platform::PrintTarget::pdfJob(file, m_title, error);
    }

private:
    FakePrintTarget &m_target;
    QString m_title;
    Platform::PrintTarget::PageChoice m_choice;
};

} // namespace

std::unique_ptr<Platform::PrintTarget::PagedJobs> FakePrintTarget::printerPages(const QString &title,
                                                                                int pageCount, QString &error)
{
    ++dialogsShown;
    if (cancelDialog)
        return nullptr;
    if (!printerPresent) {
        error = QStringLiteral("Cannot print: no printer is installed.");
        return nullptr;
    }
    return std::make_unique<FakePagedJobs>(*this, title, pageChoice.value_or(PageChoice{1, pageCount, 1}));
}

} // namespace Orvo::Test
