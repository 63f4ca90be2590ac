/// Amounts of money and the books that hold them
unit Ledger;

interface

type
  /// An amount of money
  TMoney = record
  private
    FCents: Int64;
  public
    /// Makes an amount of <paramref name="ACents"/> cents
    constructor Create(ACents: Int64);
    class operator Add(const A, B: TMoney): TMoney;
    property Cents: Int64 read FCents;
    /// No money at all
    const Zero: Int64 = 0;
    case Boolean of
      True: (Whole: Int64);
  end;

  /// More for every amount
  TMoneyHelper = record helper for TMoney
    /// The amount as text; see <see cref="TMoney.Cents"/> and <see cref="TMoney.Missing"/>
    function ToString: string;
  end;

  /// A book of amounts
  TLedger = class
  public
    type
      TEntry = record Amount: TMoney; end;
    /// Adds <paramref name="Entry"/>
    procedure Add(const Entry: TEntry);
  end;

implementation

end.
