unit My.Base;

interface

type
  /// <summary>The root of things.</summary>
  TThing = class
  public
    /// <summary>Runs the thing.</summary>
    procedure Run; virtual;
    function Name: string;
  end;

  /// <summary>What the facade calls TBase.</summary>
  TBaseImpl = class(TThing)
  public
    procedure Paint;
  end;

implementation

end.
