#pragma once
// How a list of records is stored: its count, then each record as it stores itself.
// A long list is stored by helper threads side by side, part by part, each part
// copied to its place in the archive as soon as the part before it has its size,
// and the parts are handed to the archive's sink in order as each is done: a
// booking on a large portfolio writes the whole file again, and the file is
// written while later parts are still being made. The bytes are the same as
// record after record.

class CArchive;
class CTickerList;

void StoreTickerList(CArchive& ar, const CTickerList& list);
