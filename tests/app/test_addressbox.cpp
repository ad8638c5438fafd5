// The address box through its combo box: the history in its list, Enter and
// a choice from the list opening the browser, visited addresses kept.
#include "addresshistorybox.h"
#include "profile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TestAddressBox : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CProfile> m_profile;
    std::unique_ptr<QComboBox> m_box;
    std::unique_ptr<CAddressBox> m_address;
    QStringList m_opened;

    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < m_box->count(); ++i)
            items << m_box->itemText(i);
        return items;
    }
    void Store(int i, const QString& address) {
        m_profile->WriteProfileString(QStringLiteral("Settings\\Browser View"),
                                      QStringLiteral("Address%1").arg(i), address);
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<CProfile>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_box = std::make_unique<QComboBox>();
        m_opened.clear();
        m_address = std::make_unique<CAddressBox>(m_box.get(), [this](const QString& a) { m_opened << a; });
        m_box->resize(400, 30);
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
        m_box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
    }
    void cleanup() {
        m_address.reset();
        m_box.reset();
    }

    void theHistoryIsReadUpToTheFirstGap() {
        Store(0, QStringLiteral("http://127.0.0.1/a"));
        Store(1, QStringLiteral("http://127.0.0.1/b"));
        Store(3, QStringLiteral("http://127.0.0.1/d"));
        m_address->Load(*m_profile);
        QCOMPARE(Items(),
                 (QStringList{QStringLiteral("http://127.0.0.1/a"), QStringLiteral("http://127.0.0.1/b")}));
        QVERIFY(m_box->currentText().isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void enterOpensWhatIsTyped() {
        Store(0, QStringLiteral("http://127.0.0.1/a"));
        m_address->Load(*m_profile);
        // The keys go where the focus is: the box, which hands them to its field.
        QLineEdit* edit = m_box->lineEdit();
        m_box->setFocus();
        QTest::keyClicks(m_box.get(), QStringLiteral("127.0.0.1/typed"));
        QCOMPARE(edit->text(), QStringLiteral("127.0.0.1/typed"));
        QTest::keyClick(m_box.get(), Qt::Key_Return);
        QCOMPARE(m_opened, QStringList{QStringLiteral("127.0.0.1/typed")});
        // Typing an address of the list opens it once.
        edit->clear();
        QTest::keyClicks(m_box.get(), QStringLiteral("http://127.0.0.1/a"));
        QTest::keyClick(m_box.get(), Qt::Key_Return);
        QCOMPARE(m_opened,
                 (QStringList{QStringLiteral("127.0.0.1/typed"), QStringLiteral("http://127.0.0.1/a")}));
        // An empty field opens nothing.
        edit->clear();
        QTest::keyClick(m_box.get(), Qt::Key_Return);
        QCOMPARE(m_opened.size(), 2);
    }

    void choosingFromTheListOpensIt() {
        Store(0, QStringLiteral("http://127.0.0.1/a"));
        Store(1, QStringLiteral("http://127.0.0.1/b"));
        m_address->Load(*m_profile);
        m_box->showPopup();
        QAbstractItemView* view = m_box->view();
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 30000);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(m_opened, QStringList{QStringLiteral("http://127.0.0.1/b")});
        // And from the keyboard.
        m_box->showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 30000);
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(m_opened,
                 (QStringList{QStringLiteral("http://127.0.0.1/b"), QStringLiteral("http://127.0.0.1/a")}));
    }

    void leavingTheFieldOpensNothing() {
        Store(0, QStringLiteral("http://127.0.0.1/a"));
        m_address->Load(*m_profile);
        m_box->setFocus();
        QTest::keyClicks(m_box.get(), QStringLiteral("http://127.0.0.1/a"));
        QLineEdit other;
        other.show();
        other.setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(!m_box->hasFocus(), 30000);
        QVERIFY(m_opened.isEmpty());
    }

    void aVisitedAddressIsShownAndAppendedOnce() {
        Store(0, QStringLiteral("http://127.0.0.1/a"));
        m_address->Load(*m_profile);
        m_address->OnAddressVisited(QStringLiteral("http://127.0.0.1/new"));
        QCOMPARE(m_box->currentText(), QStringLiteral("http://127.0.0.1/new"));
        m_address->OnAddressVisited(QStringLiteral("HTTP://127.0.0.1/NEW"));
        QCOMPARE(m_box->currentText(), QStringLiteral("HTTP://127.0.0.1/NEW"));
        m_address->OnAddressVisited(QString());
        QCOMPARE(Items(),
                 (QStringList{QStringLiteral("http://127.0.0.1/a"), QStringLiteral("http://127.0.0.1/new")}));
        QVERIFY(m_opened.isEmpty());
    }

    void savedAtClose() {
        Store(0, QStringLiteral("http://127.0.0.1/a"));
        Store(1, QStringLiteral("http://127.0.0.1/b"));
        Store(2, QStringLiteral("http://127.0.0.1/c"));
        Store(3, QString());
        m_address->Load(*m_profile);
        m_address->OnAddressVisited(QStringLiteral("http://127.0.0.1/d"));
        m_address->Save(*m_profile);
        m_profile->Flush();
        CProfile again(m_dir->filePath(QStringLiteral("settings.ini")));
        QComboBox box;
        CAddressBox reread(&box, {});
        reread.Load(again);
        QCOMPARE(reread.History().Addresses(),
                 (QStringList{QStringLiteral("http://127.0.0.1/a"), QStringLiteral("http://127.0.0.1/b"),
                              QStringLiteral("http://127.0.0.1/c"), QStringLiteral("http://127.0.0.1/d")}));
        QCOMPARE(box.count(), 4);
    }
};

QTEST_MAIN(TestAddressBox)
#include "test_addressbox.moc"
