/*
 * Paints each list row with a verdict icon and tooltip looked up by row number in a
 * TMeasurementVerdicts held by reference, which must therefore outlive the delegate; the model's
 * own data supplies the rest of the item.
 */
#include "VerdictDelegate.h"

#include "MeasurementVerdicts.h"
#include "VerdictIcons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

TVerdictDelegate::TVerdictDelegate(TMeasurementVerdicts &verdicts, QObject *parent)
    : QStyledItemDelegate(parent), FVerdicts(verdicts)
{
}

QIcon TVerdictDelegate::Icon(const QModelIndex &index) const
{
    return VerdictIcon(FVerdicts.Analysis(index.row()).verdict);
}

QString TVerdictDelegate::ToolTip(const QModelIndex &index) const
{
    return FVerdicts.ToolTip(index.row());
}

void TVerdictDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Setting HasDecoration makes the style draw the icon even when the model gives the row no
    // decoration of its own.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = Icon(index);
    option->decorationSize = QSize(16, 16);
}

bool TVerdictDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), ToolTip(index), view);
    return true;
}
