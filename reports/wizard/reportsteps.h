#pragma once

// Every report the program builds takes the shared design steps: the field composer writes its
// texts and the style fixer lays it out (mirrored for the Hebrew interface, in the report fonts).
// The wizard's reports also open the layout's option dialogs; the ledger's receipts take the same
// two steps, dated by the receipts dialog's clock. Called once at start-up.
namespace reportsteps {
void install();
}
