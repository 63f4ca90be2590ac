{* The first unit. }
unit Alpha;

interface

uses Beta;

const
  {* The answer. }
  Answer = 42;

implementation

end.
