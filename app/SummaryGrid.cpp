/*
 * Shows a key and value table with hidden headers, whole-row selection and no editing, and lets
 * the key column be resized by its edge in the grid. viewportEvent runs the drag: a left press
 * within EdgeGrip pixels of the edge records FDragFrom and FDragWidth, moves set the new width
 * while FDragFrom is not -1, release resets it, and a double click fits the column to its
 * contents. Ctrl+C goes through keyPressEvent to CopySelectedRows, which puts SelectedRowsText on
 * the clipboard.
 */
#include "SummaryGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// How near the edge, in pixels, the pointer grabs it.
constexpr int EdgeGrip = 4;
// Neither column is dragged narrower than this.
constexpr int NarrowestColumn = 40;

} // namespace

TSummaryGrid::TSummaryGrid(QWidget *parent) : QTableView(parent)
{
    // The last column stretches, so the value column takes whatever width the key column leaves.
    horizontalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tracking delivers moves with no button held, which the split cursor over the edge needs.
    viewport()->setMouseTracking(true);
}

QString TSummaryGrid::SelectedRowsText() const
{
    if (!model() || !selectionModel())
        return {};
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows lists rows in selection order, so they are sorted to copy in row order.
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < model()->columnCount(); ++column)
            cells.append(model()->index(row, column).data().toString());
        // Every row ends in a line feed, the last too: one selected row gives "key\tvalue\n".
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

void TSummaryGrid::CopySelectedRows() const
{
    const QString text = SelectedRowsText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TSummaryGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelectedRows();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TSummaryGrid::OnKeyEdge(int x) const
{
    // columnViewportPosition allows for horizontal scrolling, so the edge is where column 0 ends
    // on screen.
    const int edge = columnViewportPosition(0) + columnWidth(0);
    return std::abs(x - edge) <= EdgeGrip;
}

bool TSummaryGrid::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = mouse->position().toPoint().x();
        if (mouse->button() == Qt::LeftButton && OnKeyEdge(x)) {
            FDragFrom = x;
            FDragWidth = columnWidth(0);
            // Eating the press keeps the view from also selecting the row under the pointer.
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = mouse->position().toPoint().x();
        if (FDragFrom >= 0) {
            // The widest width leaves NarrowestColumn for the values; a viewport of 300 gives 260,
            // so a column of 100 dragged from x 100 to x 400 stops at 260. The max keeps the
            // clamp's bounds in order when the viewport is under 80 pixels.
            const int widest = std::max(NarrowestColumn, viewport()->width() - NarrowestColumn);
            setColumnWidth(0, std::clamp(FDragWidth + x - FDragFrom, NarrowestColumn, widest));
            return true;
        }
        if (OnKeyEdge(x))
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (FDragFrom >= 0) {
            FDragFrom = -1;
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && OnKeyEdge(mouse->position().toPoint().x())) {
            resizeColumnToContents(0);
            return true;
        }
        break;
    }
    case QEvent::Leave:
        // During a drag the split cursor stays when the pointer leaves the viewport.
        if (FDragFrom < 0)
            viewport()->unsetCursor();
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}
