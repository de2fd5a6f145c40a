// The summary list on screen: keys on the left, values on the right, no
// title row. Without a title row there is no header to drag, so the key
// column's right edge can be dragged in the grid itself (a double click on
// it fits the longest key). Ctrl+C copies the selected rows as
// tab-separated text.
#pragma once

#include <QTableView>

class TSummaryGrid : public QTableView {
    Q_OBJECT
public:
    explicit TSummaryGrid(QWidget *parent = nullptr);

    // The selected rows as "key<TAB>value" lines, in row order.
    QString SelectedRowsText() const;
    void CopySelectedRows() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool OnKeyEdge(int x) const;

    int FDragFrom = -1; // the pointer's x where a drag of the edge began, or -1
    int FDragWidth = 0; // the key column's width then
};
