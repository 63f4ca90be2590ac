{* The other half of the loop. }
unit LoopB;

interface

uses
  LoopA;

type
  {* Derived from TA of the other unit. }
  TB = class(TA)
  end;

  {* Outside the loop, but its ancestors lead into it. }
  TC = class(TB)
  end;

implementation

end.
