#pragma once

// Which date of a sale's receivable the period filters: the day the sale was entered, or the day
// the payment falls due.
enum class TipoData { Lancamento, Vencimento };
