#pragma once

#include "Settings/Acknowledgements.h"

#include <QDialog>

class QTextBrowser;

// The acknowledgements sheet: a fixed 420 × 540 window-modal sheet over the
// settings window listing the components (name, source, copyright line,
// licence) and then the text of each licence once, all of which the user can
// select and copy. "Done" (or Return) closes it.
class AcknowledgementsView : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{420, 540};

    AcknowledgementsView(const QList<Acknowledgements::Component>& components, QWidget* parent = nullptr);

    QTextBrowser* list() const { return list_; }

private:
    void fill(const QList<Acknowledgements::Component>& components);

    QTextBrowser* list_ = nullptr;
};
