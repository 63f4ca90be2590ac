{* The first unit. }
unit Alpha;

interface

type
  {* Its page cannot be written. }
  TAlpha = class
  end;

  {* Written as usual. }
  TAlpha2 = class(TAlpha)
  end;

implementation

end.
