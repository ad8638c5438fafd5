#include "simulatednote.h"

#include "servinggateway.h"

CSimulatedNote::CSimulatedNote(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("SimulatedNote"));
    setText(QStringLiteral("Simulated quotes: these figures use the made-up prices of the simulated market, "
                           "not real ones."));
    setWordWrap(true);
    // Text and frame of the palette, bold: readable on a light and a dark desktop alike.
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setFrameShape(QFrame::StyledPanel);
    setMargin(4);
    connect(&CServingGateway::Instance(), &CServingGateway::Changed, this, &CSimulatedNote::Follow);
    Follow();
}

void CSimulatedNote::Follow() {
    setVisible(CServingGateway::Instance().IsSimulated());
}
