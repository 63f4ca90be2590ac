{* A unit with a class of its own name. See @see(Gamma, gamma),
   @see(Foo, foo) and @see(Foo.Foo.Value, its value). }
unit Foo;

interface

type
  {* The class Foo of the unit Foo. }
  Foo = class
    {* Its only field. }
    Value: Integer;
  end;

  {* The first TBar. }
  TBar = class(Foo)
    {* Works. }
    procedure Work;
  end;

implementation

end.
