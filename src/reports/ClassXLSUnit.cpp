/*
 * Holds an in-memory workbook for the reports. OpenWorkbook fills the sheet list from a layout
 * file and KeepSheet trims it. SetCell, WriteDataSet and FormatBlock write values and styles into
 * the active sheet, turning 1-based coordinates into 0-based ones. SaveAs renders every sheet
 * through libxlsxwriter into a temporary file, which replaces the target only after every step
 * succeeds. A successful save closes the workbook, so OpenWorkbook must be called again before
 * further writes. Failures go to the error list under the operation's name instead of being
 * thrown.
 */
#include "reports/ClassXLSUnit.h"

#include "database/DataSetUnit.h"
#include "foundation/FileReplacementUnit.h"
#include "reports/XlsLayoutUnit.h"
#include "reports/XlsPackageUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <xlsxwriter.h>

// The block is stored 0-based: GetRange(1, 1, 1, 1) becomes {0, 0, 0, 0}, the sheet's top-left
// cell.
TXlsRange::TXlsRange(TClassXLS *owner, int firstRow, int firstColumn, int lastRow, int lastColumn)
    : m_owner(owner), m_block{firstRow - 1, firstColumn - 1, lastRow - 1, lastColumn - 1}
{
}

void TXlsRange::Select()
{
    // Does nothing when no sheet is active, for example after SaveAs has closed the workbook.
    if (TXlsSheet *sheet = m_owner->ActiveSheet())
        sheet->Selection = m_block;
}

TClassXLS::TClassXLS()
{
    SetVersion(QStringLiteral("TClassXLS"), QStringLiteral("1.0.0.16"), QStringLiteral("13.10.2010\\21.02.2017"));
}

TClassXLS::~TClassXLS() = default;

void TClassXLS::Fail(const QString &operation, const QString &reason)
{
    Errors().Add(QStringLiteral("TClassXLS.%1. Ошибка работы с книгой Excel.\r\n%2").arg(operation, reason));
}

bool TClassXLS::OpenWorkbook(const QString &layoutFile)
{
    Messages.Clear();
    // Resetting the index makes the first sheet of the newly read workbook the active one.
    m_active = 0;
    QString error;
    if (!XlsLayout::Read(layoutFile, m_sheets, error)) {
        Fail(QStringLiteral("OpenWorkbook"), error);
        return false;
    }
    return true;
}

QStringList TClassXLS::SheetNames() const
{
    QStringList names;
    for (const TXlsSheet &s : m_sheets)
        names << s.Name;
    return names;
}

bool TClassXLS::KeepSheet(const QString &name, bool deleteOthers)
{
    Messages.Clear();
    // Names compare without regard to case, and the existence check runs before any erase, so a
    // missing name leaves every sheet in place.
    auto same = [&name](const TXlsSheet &s) { return s.Name.compare(name, Qt::CaseInsensitive) == 0; };
    const bool found = std::any_of(m_sheets.begin(), m_sheets.end(), same);
    if (!found) {
        Fail(QStringLiteral("KeepSheet"), QStringLiteral("В книге нет листа \"%1\".").arg(name));
        return false;
    }
    // With deleteOthers, every sheet whose name differs is erased. Otherwise every matching sheet
    // is erased, including several whose names differ only in case.
    if (deleteOthers)
        std::erase_if(m_sheets, [&same](const TXlsSheet &s) { return !same(s); });
    else
        std::erase_if(m_sheets, same);
    // Index 0 then points at the first remaining sheet, or at nothing when the list is empty.
    m_active = 0;
    return true;
}

TXlsSheet *TClassXLS::ActiveSheet()
{
    // Returns null for an empty list or an index out of range.
    return m_active >= 0 && m_active < static_cast<int>(m_sheets.size()) ? &m_sheets[size_t(m_active)] : nullptr;
}

void TClassXLS::SetCell(int row, int column, const QVariant &value)
{
    // Calls with a row or column below 1, or with no active sheet, are ignored without an error.
    if (TXlsSheet *sheet = ActiveSheet(); sheet && row >= 1 && column >= 1)
        sheet->SetValue(row - 1, column - 1, XlsValue::FromVariant(value));
}

TXlsRange TClassXLS::GetRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return TXlsRange(this, firstRow, firstColumn, lastRow, lastColumn);
}

int TClassXLS::WriteDataSet(TDataSet &dataSet, const QString &formatOptions, const QString &blockOptions,
                            int firstColumn, int firstRow)
{
    try {
        TXlsSheet *sheet = ActiveSheet();
        // The exception is caught below, so this case reaches the error list through the same path
        // as a failing data set.
        if (!sheet || !dataSet.Active() || firstColumn < 1 || firstRow < 1)
            throw EClassException(QStringLiteral("Нет открытой книги или открытых данных."));
        // All records are fetched first so that RecordCount and CellValue cover the whole result.
        dataSet.FetchAll();
        const int fields = dataSet.FieldCount();
        const int records = dataSet.RecordCount();
        const QString block = blockOptions.trimmed().toUpper();
        const bool header = block.contains(QLatin1String("[HEADER]"));
        const bool formula = block.contains(QLatin1String("[FORMULA]"));
        int row = firstRow - 1;
        const int col = firstColumn - 1;
        if (header) {
            for (int f = 0; f < fields; ++f)
                sheet->SetValue(row, col + f, TXlsValue::MakeText(dataSet.Fields(f).FieldName()));
            ++row;
        }
        // dataRow is 0-based. With firstRow 9, no header and 10 records of 3 fields from column 1,
        // FormatBlock receives rows 9 to 18 and columns 1 to 3 in 1-based terms.
        const int dataRow = row;
        for (int r = 0; r < records; ++r)
            for (int f = 0; f < fields; ++f)
                sheet->SetValue(dataRow + r, col + f,
                                XlsValue::FromField(dataSet.CellValue(r, f), dataSet.Fields(f).DataType(), formula));
        // Reading went by index, so the data set is moved back to its first record for later
        // users.
        dataSet.First();
        // An empty result is not formatted: the block would reach back into
        // the form's last heading row.
        if (records > 0 && FormatBlock(dataRow + 1, formatOptions, col + fields, col + 1, dataRow + records) < 0)
            return -1;
        // The header row is counted, so a caller can place the next block directly after the
        // returned count.
        return records + (header ? 1 : 0);
    } catch (const std::exception &e) {
        Fail(QStringLiteral("WriteDataSet"), ExceptionText(e));
        return -1;
    }
}

int TClassXLS::FormatBlock(int firstRow, const QString &formatOptions, int lastColumn, int firstColumn, int lastRow)
{
    TXlsSheet *sheet = ActiveSheet();
    if (!sheet || firstRow < 1 || firstColumn < 1 || lastRow < firstRow || lastColumn < firstColumn) {
        Fail(QStringLiteral("FormatBlock"), QStringLiteral("Неверный блок ячеек."));
        return -1;
    }
    // Options are lower-cased and blanks removed, so "[ Bold ]" matches "[bold]".
    QString options = formatOptions.toLower();
    options.remove(QLatin1Char(' '));
    const TXlsMerge block{firstRow - 1, firstColumn - 1, lastRow - 1, lastColumn - 1};
    // FitColumns is a setting of the whole sheet, not of the block.
    if (options.contains(QLatin1String("[autowidth]")))
        sheet->FitColumns = true;
    if (options.contains(QLatin1String("[bold]"))) {
        TXlsStyle bold;
        bold.bold = 1;
        sheet->AddStyle(block, bold);
    }
    // For a block in columns 1 to 5, the formula goes into column 6 of every row of the block.
    if (!options.contains(QLatin1String("[notrunclast]"))) {
        // A formula giving the empty text looks empty, yet the cell is not,
        // so a long text of the last column stops at it.
        for (int r = block.firstRow; r <= block.lastRow; ++r)
            sheet->SetValue(r, block.lastColumn + 1, TXlsValue::MakeFormula(QStringLiteral("=\"\"")));
    }
    // Borders are on unless refused. Each option adds its own style to the same block, so several
    // options can apply together.
    if (!options.contains(QLatin1String("[noborders]"))) {
        TXlsStyle borders;
        borders.SetBorders(TXlsStyle::bThin);
        sheet->AddStyle(block, borders);
    }
    if (options.contains(QLatin1String("[aligncenter]"))) {
        TXlsStyle centre;
        centre.hAlign = TXlsStyle::hCenter;
        centre.vAlign = TXlsStyle::vCenter;
        sheet->AddStyle(block, centre);
    }
    if (options.contains(QLatin1String("[wraptext]"))) {
        TXlsStyle wrap;
        wrap.wrap = 1;
        sheet->AddStyle(block, wrap);
    }
    return 0;
}

bool TClassXLS::SaveAs(const QString &fileName)
{
    Messages.Clear();
    // An empty sheet list means no workbook is open, which includes the state after an earlier
    // successful save.
    if (m_sheets.empty()) {
        Fail(QStringLiteral("SaveAs"), QStringLiteral("Нет открытой книги."));
        return false;
    }
    TFileReplacement out(fileName);
    QString error;
    if (!out.Begin(&error)) {
        Fail(QStringLiteral("SaveAs"), error);
        return false;
    }
    // The library's scratch files go where the book goes: a full disk is
    // then met, and named, in one folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(out.Target()).absolutePath());
    // Zero-initialised options keep the library defaults except for the scratch folder. The folder
    // bytes stay alive as a local until after workbook_close.
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(folder.constData());
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(out.TemporaryPath()).constData(), &options);
    if (!workbook) {
        Fail(QStringLiteral("SaveAs"), out.WriteFailed(QStringLiteral("книга не создана")));
        return false;
    }
    TXlsFormatCache formats(workbook);
    bool ok = true;
    bool marked = false;
    // Rendering stops at the first failing sheet. Only the sheet at m_active is rendered as
    // active, and Render sets marked when the written package needs DropMarkedResults.
    for (size_t i = 0; ok && i < m_sheets.size(); ++i)
        ok = m_sheets[i].Render(workbook, formats, static_cast<int>(i) == m_active, marked, error);
    // The workbook is closed even after a render failure. Its close error counts only when
    // rendering succeeded, so the first failure's reason is the one reported.
    const lxw_error closed = workbook_close(workbook);
    if (ok && closed != LXW_NO_ERROR) {
        ok = false;
        error = out.WriteFailed(QString::fromUtf8(lxw_strerror(closed)));
    }
    if (ok && marked && !XlsPackage::DropMarkedResults(out.TemporaryPath(), error)) {
        ok = false;
        error = out.WriteFailed(error);
    }
    if (ok)
        ok = out.Commit(&error);
    if (!ok) {
        Fail(QStringLiteral("SaveAs"), error);
        return false;
    }
    // Close runs only on success; after a failed save the sheets stay in memory.
    Close();
    return true;
}

void TClassXLS::Close()
{
    m_sheets.clear();
    m_active = 0;
}

TClassXLS::TOpener &TClassXLS::Opener()
{
    // The default opener starts xdg-open detached. A test can assign its own function through the
    // returned reference.
    static TOpener opener = [](const QString &fileName) {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {fileName});
    };
    return opener;
}

bool TClassXLS::OpenInSpreadsheet(const QString &fileName)
{
    // Returns false, asking no one, when the name is empty or not a regular file. Otherwise it
    // returns true even when the opener is empty or reports failure.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    const TOpener &opener = Opener();
    if (opener)
        opener(QFileInfo(fileName).absoluteFilePath());
    return true;
}
