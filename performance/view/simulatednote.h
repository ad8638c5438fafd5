#pragma once
// "Simulated quotes" above the figures of a window, shown while the gateway that serves this run is
// on the simulated market, so its made-up prices never pass for real ones.

#include <QLabel>

class CSimulatedNote : public QLabel {
    Q_OBJECT
public:
    explicit CSimulatedNote(QWidget* parent = nullptr);

private:
    void Follow();
};
