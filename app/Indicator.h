// A small filled circle without outline that shows a state by its colour.
#pragma once

#include <QColor>
#include <QWidget>

class TIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TIndicator(QWidget *parent = nullptr);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    QSize sizeHint() const override { return {14, 14}; }

signals:
    void ColorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor FColor{128, 128, 128};
};
