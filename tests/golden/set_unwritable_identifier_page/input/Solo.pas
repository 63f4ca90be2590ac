{* A unit. }
unit Solo;

interface

const
  {* A constant. }
  One = 1;

implementation

end.
