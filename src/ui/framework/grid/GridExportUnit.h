#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class TFrameEhGrid4DS;

// The grid frame's export: the workbook writer hook and what the workbook
// takes besides the rows — titles split at "|" into several title rows, the
// display formats of fields ("#,##0.00", by upper-cased field name) and the
// footer rows (upper-cased field name to text), with the footer parameters
// turning a footer text into the one written. The frame's "to Excel"
// commands ask for the file and write through Write.
class TGridExport {
public:
    explicit TGridExport(TFrameEhGrid4DS &frame);

    // Writes the grid's rows (the marked ones, or all) into a workbook file.
    using TWriter = std::function<bool(TFrameEhGrid4DS &frame, const QString &fileName, bool selectedOnly)>;
    static TWriter &Writer();
    // Opens a finished file with the program the desktop has for it.
    using TDocumentOpener = std::function<bool(const QString &fileName)>;
    static TDocumentOpener &DocumentOpener();
    using TFooterParams = std::function<QString(int footerRow, const QString &field, const QString &text)>;

    void SetMultiTitle(bool multiTitle) { m_multiTitle = multiTitle; }
    bool MultiTitle() const { return m_multiTitle; }
    void SetDisplayFormats(const QHash<QString, QString> &formats) { m_displayFormats = formats; }
    void SetDisplayFormat(const QString &field, const QString &format) { m_displayFormats.insert(field, format); }
    // The format of the upper-cased field; empty when it has none.
    QString DisplayFormat(const QString &field) const { return m_displayFormats.value(field); }
    void SetFooterRows(const QList<QHash<QString, QString>> &rows) { m_footerRows = rows; }
    void SetFooterParams(TFooterParams params) { m_footerParams = std::move(params); }
    int FooterRowCount() const { return static_cast<int>(m_footerRows.size()); }
    // The text written in the footer row under the upper-cased field.
    QString FooterText(int footerRow, const QString &field) const;

    // Writes the workbook through Writer; false with the reason in error.
    [[nodiscard]] bool Write(const QString &fileName, bool selectedOnly, QString &error) const;

private:
    TFrameEhGrid4DS &m_frame;
    bool m_multiTitle = false;
    QHash<QString, QString> m_displayFormats;
    QList<QHash<QString, QString>> m_footerRows;
    TFooterParams m_footerParams;
};
