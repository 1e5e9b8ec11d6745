/*
 * Exports the grid's visible content to a workbook. The header gives the shown columns in display
 * order, and the model maps each column to a dataset field. The rows come from the whole view,
 * from the marking, or from the current record. Titles, types, formats and footers go into a
 * TXlsGridContent, whose value callback reads cells from the dataset when the reports layer's
 * writer asks for them. The reason for a failure is kept in one function-local string shared by
 * all calls.
 */
#include "ui/framework/grid/ClassXLSGridUnit.h"

#include "database/DataSetUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "reports/XlsGridWriterUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

namespace {

QString &LastErrorText()
{
    // One text for the whole program; each export clears or overwrites it, so LastError describes
    // only the latest one.
    static QString text;
    return text;
}

} // namespace

QString TClassXLSGrid::LastError()
{
    return LastErrorText();
}

int TClassXLSGrid::ExportGrid(TFrameEhGrid4DS &grid, const QString &fileName, int mode, bool frameData, int firstRow,
                              int firstColumn, bool allRows)
{
    LastErrorText().clear();
    try {
        QString file = fileName;
        file.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        // An earlier file of the name stays until the new one is whole.
        TDataSet *ds = grid.DataSet();
        TGridDataModel *model = grid.Model();
        if (!ds || !ds->Active())
            throw EClassException(QStringLiteral("Таблица не открыта."));

        TXlsGridContent content;
        content.multiLevelTitles = grid.Export().MultiTitle();
        const TGridHeaderView *header = grid.Grid()->Header();
        content.showTitles = !header->isHidden();
        // The shown columns as the user arranged them.
        std::vector<int> fieldOf;
        QStringList fieldNames;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            // Sections without a logical index, or hidden by the user, are left out, so workbook
            // column k is the k-th visible section.
            if (logical < 0 || header->isSectionHidden(logical))
                continue;
            const int field = model->FieldIndex(logical);
            TXlsGridColumn column;
            column.title = model->Title(logical);
            QString name;
            // A column with no dataset field (field < 0) keeps only its title, and its cells come
            // out empty.
            if (field >= 0) {
                const TField &f = ds->Fields(field);
                column.type = f.DataType();
                // The upper-cased field name is the key for the display format here and for the
                // footer texts below.
                name = f.FieldName().toUpper();
                column.displayFormat = grid.Export().DisplayFormat(name);
            }
            content.columns << column;
            fieldOf.push_back(field);
            fieldNames << name;
        }

        std::vector<int> rows;
        if (allRows) {
            // Every row is read and the model synced first, so the view-to-dataset mapping covers
            // all rows and keeps the view's filtering and order.
            ds->FetchAll();
            model->Sync();
            rows.reserve(size_t(model->rowCount()));
            for (int v = 0; v < model->rowCount(); ++v)
                rows.push_back(model->DataSetRow(v));
            for (int k = 0; k < grid.Export().FooterRowCount(); ++k) {
                QStringList texts;
                for (const QString &name : fieldNames)
                    texts << grid.Export().FooterText(k, name);
                content.footers << texts;
            }
        } else if (!grid.Selection().IsEmpty()) {
            rows = grid.Selection().Rows();
        } else if (grid.View().CurrentRecNo() > 0) {
            // CurrentRecNo is 1-based, so record 1 maps through view row 0; 0 means no current
            // record and exports nothing.
            rows.push_back(model->DataSetRow(grid.View().CurrentRecNo() - 1));
        }
        content.rowCount = static_cast<int>(rows.size());
        // The callback holds references to the local rows and fieldOf, so it is valid only during
        // the Write call below.
        content.value = [ds, &rows, &fieldOf](int row, int column) {
            const int field = fieldOf[size_t(column)];
            return field >= 0 ? ds->CellValue(rows[size_t(row)], field) : QVariant();
        };
        QString error;
        const int written = TXlsGridWriter::Write(content, file, mode, frameData, firstRow, firstColumn, error);
        if (written < 0)
            throw EClassException(error);
        return written;
    } catch (const std::exception &e) {
        // Any std::exception from the dataset, the model or the writer ends here as -1, with its
        // text kept for LastError.
        LastErrorText() = ExceptionText(e);
        return -1;
    }
}
