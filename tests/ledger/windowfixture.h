#pragma once

#include "ledgerfixture.h"

#include "calendar/testing/kadrix_test_registry.h"
#include "core/globals.h"
#include "tests/support/application.h"
#include "tests/support/testconf.h"

// The ledger's windows under a right-to-left UI, on the one application object and the test
// calendar library.
class LedgerWindowTest : public LedgerTest
{
protected:
    static void SetUpTestSuite()
    {
        LedgerTest::SetUpTestSuite();
        testsupport::ensureApp();
        ASSERT_TRUE(kadrix::testing::useTestRegistry());
    }
    void SetUp() override
    {
        LedgerTest::SetUp();
        gblnRTL = true;
    }
    void TearDown() override
    {
        gblnRTL = false;
        LedgerTest::TearDown();
    }

    testsupport::TestConf m_conf; // what the windows are given
};
