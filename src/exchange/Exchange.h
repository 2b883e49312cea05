#pragma once

// Data in and out of the store without widgets: CSV writing and reading, record exports,
// dated backups and restore. The program and turfwise-cli share these.
namespace Exchange {
} // namespace Exchange
