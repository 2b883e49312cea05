/*
 * Declares a Qt Test object whose private slots are the test cases for the store and, in the last
 * group, for the setup program. QTest::qExec finds the slots through the meta-object and runs them
 * in the order they are declared. A slot with the _data suffix is called first to fill the table
 * of rows, and the test of the same name then runs once for each row. The class has no init or
 * cleanup slots and no fields, so this object carries nothing from one test to the next.
 */
#pragma once

#include <QObject>

class TestStore : public QObject
{
    Q_OBJECT
private slots:
    // The suffix alone ties a table to its test, so rename both slots together. Qt Test does not
    // run a _data slot as a test of its own.
    void schemaOfNewFile_data();
    void schemaOfNewFile();
    // Without a _data partner a test runs exactly once.
    void newFileIsVersionedAndOwnerOnly();
    void openOfMissingFileCreatesNothing();
    void openRejectsForeignFiles_data();
    void openRejectsForeignFiles();
    void openUpgradesAnOlderFile();
    void textsStoredExactly_data();
    void textsStoredExactly();
    void vectorPositionsLandInTheirColumns();
    void updatesChangeOnlyTheirRow();
    void missingIdentifierFails_data();
    void missingIdentifierFails();
    void deletesRemoveOneRow_data();
    void deletesRemoveOneRow();
    void identifiersNeverGoDown_data();
    void identifiersNeverGoDown();
    void listsInNumberOrder_data();
    void listsInNumberOrder();
    void checksTellWhetherRowsExist_data();
    void checksTellWhetherRowsExist();
    void invoiceSetsTheAccount_data();
    void invoiceSetsTheAccount();
    void paymentSetsAmountsAndKeepsHistory();
    void deletedInvoiceLeavesTheAccount_data();
    void deletedInvoiceLeavesTheAccount();
    void deletedInvoiceAndItsAccountChangeTogether();
    void paymentsFromTwoCopiesAllCount();
    void voidPaymentGivesTheAmountsBack();
    void invoicesOfOneAccount();
    void versionOneFileGainsVoidDate();

    // Payments as received: the day, how, in a deposit
    void receivedDateRule_data();
    void receivedDateRule();
    void paymentKeepsWhatCameWithIt_data();
    void paymentKeepsWhatCameWithIt();
    void depositAppliesTheRuleRowByRow_data();
    void depositAppliesTheRuleRowByRow();
    void depositIsAllOrNothing_data();
    void depositIsAllOrNothing();
    void paymentRowsAreCheckedAsTyped_data();
    void paymentRowsAreCheckedAsTyped();
    void versionFourFileGainsReceivedDates();
    void paymentRule_data();
    void paymentRule();
    void voidedRule_data();
    void voidedRule();
    void failedWriteLeavesNoTrace_data();
    void failedWriteLeavesNoTrace();
    void amountsRoundedToCents_data();
    void amountsRoundedToCents();
    void datesRoundTrip_data();
    void datesRoundTrip();
    void valuesWrittenElsewhereRead_data();
    void valuesWrittenElsewhereRead();
    void twoStoresShareOneFile();
    void recordSetCursor();

    // The setup program
    void laysOutAFolder();
    void laysOutADataFolderWithoutTheProgram();
    void dataFolderLocated_data();
    void dataFolderLocated();
    void assetsLocated_data();
    void assetsLocated();
    void secondRunKeepsTheData();
    void olderDatabaseIsUpgraded();
    void failsClearly_data();
    void failsClearly();
    void setupProgram();
};
