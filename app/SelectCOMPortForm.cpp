/*
 * A dialog for choosing the instrument's serial port from the list, by typing, or by browsing the
 * device folder. The line edit holds the result: selecting a list item copies its text there, and
 * editing the text selects the matching item or none, with the list's signals blocked so the two
 * do not feed back. OK is enabled only while the trimmed text is not empty, and double-clicking an
 * item accepts at once. SetPorts fills the list and the starting text before the dialog is shown.
 */
#include "SelectCOMPortForm.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Each grid column is half the list width, 78; rows are at least 13 high.
constexpr int ListWidth = 156;
constexpr int ListHeight = 168;
constexpr int ItemHeight = 13;

// Where the serial devices are: by their cable's name where the system
// keeps such links, else the device folder itself.
QString DefaultDeviceFolder()
{
    const QString byId = QStringLiteral("/dev/serial/by-id");
    return QDir(byId).exists() ? byId : QStringLiteral("/dev");
}

} // namespace

TSelectCOMPortForm::TSelectCOMPortForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      FListBox(new QListWidget(this)),
      FHint(new QLabel(PortHint, this)),
      FPortEdit(new QLineEdit(this)),
      FBrowse(new QPushButton(tr("&Browse..."), this)),
      FBitBtn1(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("OK"), this)),
      FBitBtn2(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"), this)),
      FDeviceFolder(DefaultDeviceFolder())
{
    setObjectName(QStringLiteral("SelectCOMPortForm"));
    setWindowTitle(QStringLiteral("Connect using..."));

    // Two columns: the ports fill the first column top to bottom, then the second.
    const int itemHeight = std::max(ItemHeight, fontMetrics().height() + 1);
    FListBox->setObjectName(QStringLiteral("ListBox"));
    FListBox->setMinimumSize(ListWidth, ListHeight);
    FListBox->setFlow(QListView::TopToBottom);
    FListBox->setWrapping(true);
    FListBox->setResizeMode(QListView::Adjust);
    // With top-to-bottom flow and wrapping, half-width cells make the items fill the first column
    // down before starting the second.
    FListBox->setGridSize(QSize(ListWidth / 2, itemHeight));
    FListBox->setUniformItemSizes(true);
    FListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    FListBox->setToolTip(QStringLiteral("Port"));
    FListBox->setStatusTip(PortHint);

    // The hint stands in the dialog: there is no status line to show it.
    FHint->setObjectName(QStringLiteral("HintLabel"));
    FHint->setWordWrap(true);

    auto *portLabel = new QLabel(tr("&Port:"), this);
    portLabel->setBuddy(FPortEdit);
    FPortEdit->setObjectName(QStringLiteral("PortEdit"));
    FPortEdit->setPlaceholderText(tr("name or device path"));
    FBrowse->setObjectName(QStringLiteral("BrowseButton"));

    FBitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    FBitBtn1->setDefault(true);
    // Stays disabled until PortEdited sees non-empty text.
    FBitBtn1->setEnabled(false);
    FBitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FHint);
    layout->addWidget(FListBox, 1);
    auto *entry = new QHBoxLayout;
    entry->addWidget(portLabel);
    entry->addWidget(FPortEdit, 1);
    entry->addWidget(FBrowse);
    layout->addLayout(entry);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FBitBtn2);
    buttons->addStretch();
    buttons->addWidget(FBitBtn1);
    layout->addLayout(buttons);
    // The dialog cannot shrink below what its layout needs; the resize also makes it at least 300
    // wide.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(sizeHint().expandedTo(QSize(300, 0)));

    connect(FBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(FListBox, &QListWidget::itemDoubleClicked, this, &TSelectCOMPortForm::ListBoxDblClick);
    connect(FListBox, &QListWidget::itemSelectionChanged, this, &TSelectCOMPortForm::ListSelectionChanged);
    // An item that becomes current by the keyboard is selected too: what
    // looks chosen is chosen.
    connect(FListBox, &QListWidget::currentItemChanged, this, [](QListWidgetItem *current) {
        if (current)
            current->setSelected(true);
    });
    connect(FPortEdit, &QLineEdit::textChanged, this, &TSelectCOMPortForm::PortEdited);
    connect(FBrowse, &QPushButton::clicked, this, &TSelectCOMPortForm::Browse);
}

void TSelectCOMPortForm::SetPorts(const QStringList &ports, const QString &current)
{
    FListBox->clear();
    const QSize cell = FListBox->gridSize();
    for (const QString &port : ports) {
        auto *item = new QListWidgetItem(port, FListBox);
        // Every item gets the grid cell as its size, matching the uniform item sizes set on the
        // list.
        item->setSizeHint(cell);
    }
    // Nothing is preselected here; setText below reaches PortEdited when the text changes, which
    // selects the matching item.
    FListBox->setCurrentItem(nullptr);
    FPortEdit->setText(current);
    // The entry has the focus, so that no list item looks chosen by a
    // focus frame alone.
    FPortEdit->setFocus();
}

QString TSelectCOMPortForm::SelectedPort() const { return FPortEdit->text().trimmed(); }

void TSelectCOMPortForm::ListSelectionChanged()
{
    const QList<QListWidgetItem *> selected = FListBox->selectedItems();
    // The copied text reaches PortEdited, which finds the item already current and selected and
    // returns early.
    if (!selected.isEmpty())
        FPortEdit->setText(selected.first()->text());
}

void TSelectCOMPortForm::PortEdited(const QString &text)
{
    const QString port = text.trimmed();
    // The trimmed text decides, so a port of spaces alone keeps OK disabled.
    FBitBtn1->setEnabled(!port.isEmpty());
    // The list shows the typed port as selected when it lists it, and
    // nothing otherwise.
    const QList<QListWidgetItem *> same = FListBox->findItems(port, Qt::MatchExactly);
    QListWidgetItem *match = same.isEmpty() ? nullptr : same.first();
    // Nothing to do when the list already shows the match, or shows nothing and there is no match.
    if (FListBox->currentItem() == match && (!match || match->isSelected()))
        return;
    // Blocking keeps these changes from re-entering ListSelectionChanged and the current-item
    // handler while the user types.
    const QSignalBlocker quiet(FListBox);
    FListBox->clearSelection();
    FListBox->setCurrentItem(match);
    if (match)
        match->setSelected(true);
    // A repaint is asked for explicitly, as the changes were made with the list's signals blocked.
    FListBox->viewport()->update();
}

void TSelectCOMPortForm::Browse()
{
    QFileDialog dialog(this, tr("Serial device"), FDeviceFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Devices are system files: without this the folder looks empty.
    dialog.setFilter(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Without this the chosen entry would be the device a by-id link points to rather than the
    // link itself.
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    // The chosen path goes into the edit, which then selects a list item only if one matches it
    // exactly.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FPortEdit->setText(dialog.selectedFiles().first());
}

void TSelectCOMPortForm::ListBoxDblClick(QListWidgetItem *item)
{
    // Accepts even without an item, keeping the text already in the edit.
    if (item)
        FPortEdit->setText(item->text());
    accept();
}
