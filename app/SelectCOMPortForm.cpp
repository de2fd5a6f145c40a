#include "SelectCOMPortForm.h"

#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int ItemHeight = 13;

} // namespace

TSelectCOMPortForm::TSelectCOMPortForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      FListBox(new QListWidget(this)),
      FBitBtn1(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("OK"), this)),
      FBitBtn2(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"), this))
{
    setObjectName(QStringLiteral("SelectCOMPortForm"));
    setWindowTitle(QStringLiteral("Connect using..."));
    setFixedSize(156, 200);

    // Two columns: the ports fill the first column top to bottom, then the second.
    FListBox->setObjectName(QStringLiteral("ListBox"));
    FListBox->setGeometry(0, 0, 156, 168);
    FListBox->setFrameShape(QFrame::NoFrame);
    FListBox->setFlow(QListView::TopToBottom);
    FListBox->setWrapping(true);
    FListBox->setResizeMode(QListView::Adjust);
    FListBox->setGridSize(QSize(FListBox->width() / 2, ItemHeight));
    FListBox->setUniformItemSizes(true);
    FListBox->setToolTip(QStringLiteral("Port"));
    FListBox->setStatusTip(QStringLiteral("Double-click the port that has the USB in it."));

    FBitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    FBitBtn1->setGeometry(79, 172, 75, 25);
    FBitBtn1->setDefault(true);
    FBitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    FBitBtn2->setGeometry(3, 172, 75, 25);

    connect(FBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(FListBox, &QListWidget::itemDoubleClicked, this, &TSelectCOMPortForm::ListBoxDblClick);
}

void TSelectCOMPortForm::SetPorts(const QStringList &ports)
{
    FListBox->clear();
    for (const QString &port : ports) {
        auto *item = new QListWidgetItem(port, FListBox);
        item->setSizeHint(QSize(FListBox->width() / 2, ItemHeight));
    }
}

QString TSelectCOMPortForm::SelectedPort() const
{
    const QListWidgetItem *item = FListBox->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TSelectCOMPortForm::ListBoxDblClick(QListWidgetItem *) { accept(); }
