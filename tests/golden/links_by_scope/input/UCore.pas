unit UCore;

interface

type
  /// <summary>The core's status.</summary>
  TStatus = (csOk, csFail);
  /// <summary>The core's rectangle.</summary>
  TRect = record
    Left, Top: Integer;
  end;

implementation

end.
