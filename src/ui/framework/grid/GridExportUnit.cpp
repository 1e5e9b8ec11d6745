/*
 * Exports the grid frame to a workbook through two replaceable process-wide hooks: a writer, which
 * by default hands the frame to the XLS grid exporter, and a document opener, which by default
 * opens the local file through the desktop.
 */
#include "ui/framework/grid/GridExportUnit.h"

#include "ui/framework/grid/ClassXLSGridUnit.h"

#include <QDesktopServices>
#include <QUrl>

TGridExport::TGridExport(TFrameEhGrid4DS &frame) : m_frame(frame) {}

TGridExport::TWriter &TGridExport::Writer()
{
    static TWriter writer = [](TFrameEhGrid4DS &frame, const QString &fileName, bool selectedOnly) {
        // The exporter's result counts as success when it is not negative; its last argument is
        // the inverse of selectedOnly.
        return TClassXLSGrid::ExportGrid(frame, fileName, -1, false, 1, 1, !selectedOnly) >= 0;
    };
    return writer;
}

TGridExport::TDocumentOpener &TGridExport::DocumentOpener()
{
    static TDocumentOpener opener = [](const QString &fileName) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    };
    return opener;
}

QString TGridExport::FooterText(int footerRow, const QString &field) const
{
    if (footerRow < 0 || footerRow >= m_footerRows.size())
        return QString();
    const QString text = m_footerRows[footerRow].value(field);
    return m_footerParams ? m_footerParams(footerRow, field, text) : text;
}

bool TGridExport::Write(const QString &fileName, bool selectedOnly, QString &error) const
{
    error.clear();
    if (Writer() && Writer()(m_frame, fileName, selectedOnly))
        return true;
    // The exporter's last error is read only when a writer is set; an empty reason becomes a fixed
    // message, so a false return always leaves error non-empty.
    error = Writer() ? TClassXLSGrid::LastError() : QString();
    if (error.isEmpty())
        error = QStringLiteral("Книга не записана.");
    return false;
}
