unit UOther;

interface

type
  /// <summary>Another rectangle, in a unit nobody here uses.</summary>
  TRect = record
    X: Integer;
  end;
  /// <summary>A type named like the text files of System.</summary>
  Text = Integer;
  /// <summary>Named like an enumeration value elsewhere.</summary>
  clRed = Integer;

implementation

end.
